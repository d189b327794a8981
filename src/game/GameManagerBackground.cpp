// The time away: the schedule drawn on leaving, the forecast, and the replay on return.

#include <algorithm>
#include <array>
#include <cmath>

#include "game/CountMath.h"
#include "game/GameManager.h"

using countmath::addSaturating;
using countmath::clampDate;
using countmath::spanSeconds;
using countmath::toCount;

namespace {

inline constexpr size_t BACKGROUND_SCHEDULE_LENGTH = 24;

int32_t secondsBetween(int32_t from, int32_t to) {
    return clampDate(int64_t{to} - int64_t{from});
}

}  // namespace

void GameManager::onEnterBackground() {
    // Leaving credits nothing, so it leaves the base of the next span where the last frame put it.
    if (hasTutorialEnded()) {
        predicate();
        enemyPredicate.clear();
    }
    if (delegate != nullptr)
        delegate->onEnterBackground(this);
}

void GameManager::onEnterForeground() {
    if (hasTutorialEnded())
        realizePredication();
    if (delegate != nullptr)
        delegate->onEnterForeground(this);
}

bool GameManager::onApplicationLaunched() {
    if (!hasTutorialEnded())
        return false;
    return realizePredication();
}

void GameManager::scheduleEnemyPredicateBackground() {
    if (!hasTutorialEnded())
        return;
    enemyPredicates.clear();
    enemyPredicates.reserve(BACKGROUND_SCHEDULE_LENGTH);
    int64_t t = getNowDate();
    while (enemyPredicates.size() < BACKGROUND_SCHEDULE_LENGTH) {
        const EnemyType kind = getAppearNextEnemy();
        t = clampDate(t + getNextEnemyAppearSecSinceNowBackground(static_cast<int>(enemyPredicates.size())));
        enemyPredicates.emplace_back(kind, static_cast<int32_t>(t));
    }
}

bool GameManager::predicate() {
    const int32_t now = getNowDate();
    predicts.clear();
    scheduleEnemyPredicateBackground();

    auto add = [&](PredicateKind kind, int32_t date, EnemyType enemy) {
        predicts.push_back(PredicateInfo{kind, secondsBetween(now, date), enemy, 0});
    };

    int killersLeft = killerNum;
    for (const EnemyPredicate& visit : enemyPredicates) {
        if (killersLeft > 0) {
            --killersLeft;
            add(PredicateKind::EnemyKilled, visit.getAppearDate(), visit.getType());
        } else {
            add(PredicateKind::EnemyAppeared, visit.getAppearDate(), visit.getType());
        }
    }

    if (getMaxUnlockedStageIndex() <= 8) {
        const uint64_t price = getNextStageItemPrice(getMaxUnlockedStageIndex() + 1);
        if (currentHeroNum < price) {
            const int32_t d = getHeroNumReachedDateInBackgroundSinceNow(price);
            if (d > now)
                add(PredicateKind::BuyNextStage, d, ENEMY_TYPE_NONE);
        }
    }

    if (generatorNum <= 3) {
        const uint64_t price = getGeneratorPrice(generatorNum + 1);
        const GeneratorData* next = getGeneratorData(generatorNum + 1);
        if (currentHeroNum < price && next != nullptr && totalTapGeneratorCount >= next->unlockTapCount) {
            const int32_t d = getHeroNumReachedDateInBackgroundSinceNow(price);
            if (d > now)
                add(PredicateKind::BuyNextGenerator, d, ENEMY_TYPE_NONE);
        }
    }

    if (currentHeroNum < getMaxPossessHeroNum()) {
        const int32_t d = getHeroNumReachedDateInBackgroundSinceNow(getMaxPossessHeroNum());
        if (d > now)
            add(PredicateKind::MaxTotalCharaNum, d, ENEMY_TYPE_NONE);
    }

    if (!canStartShareBoost()) {
        add(PredicateKind::ShareBoostRecovered, getShareBoostRecoverDate(), ENEMY_TYPE_NONE);
    }

    report(&GameManagerDelegate::predicated);
    return true;
}

int32_t GameManager::getHeroNumReachedDateInBackgroundSinceNow(uint64_t target) const {
    const double speed = getBackgroundTotalHeroProdSpeed();
    const int32_t now = getNowDate();
    int32_t prev = lastUpdateTime;
    int killersLeft = killerNum;
    uint64_t heroes = currentHeroNum;

    for (const EnemyPredicate& visit : enemyPredicates) {
        const int32_t d = visit.getAppearDate();
        if (!visit.existing() || d <= now)
            continue;
        uint64_t reached = addSaturating(heroes, toCount(spanSeconds(prev, d) * speed));
        if (reached >= target) {
            const double missing = heroes < target ? static_cast<double>(target - heroes) : 0.0;
            const double offset = speed > 0.0 ? missing / speed : 0.0;
            // Possibly before now (the count was all but reached at the last update): the
            // forecast drops such moments itself.
            return countmath::toDate(static_cast<double>(prev) + offset);
        }
        if (--killersLeft < 0) {
            const EnemyData* data = getEnemyData(visit.getType());
            const double rate = data != nullptr ? data->attackRate : 0.0;
            reached -= toCount(static_cast<double>(reached) * (rate / 100.0));
        }
        heroes = reached;
        prev = d;
    }
    return -1;
}

// What one replay carries from visit to visit. Of the records it makes only the last few can
// survive in the history, so those are kept here and written once at the end instead of shifting
// the list on every visit.
struct GameManager::Replay {
    int32_t start;  // where the span away begins; visits dated before it were seen already
    int32_t now;
    double speed;  // heroes per second while away
    int32_t prev;  // the last replayed visit, or where the replay began

    void record(const EnemyHistory& visit) {
        recent[recorded % recent.size()] = visit;
        ++recorded;
    }

    std::array<EnemyHistory, ENEMY_HISTORY_LIMIT> recent{};
    size_t recorded = 0;
};

void GameManager::replayVisit(const EnemyPredicate& visit, Replay& replay) {
    const int32_t d = visit.getAppearDate();
    if (d >= replay.now || d < replay.start || !visit.existing())
        return;

    addHeroNum(toCount(spanSeconds(replay.prev, d) * replay.speed));
    countmath::incrementSaturating(totalEnemyAppearCount);

    if (killerNum > 0) {
        killerNum -= 1;
        countmath::incrementSaturating(totalUsedKillerCount);
        countmath::incrementSaturating(totalKillEnemyCount);
        countmath::incrementSaturating(killEnemyNumInBackground);
        replay.record(EnemyHistory(visit.getType(), d, 0, true, true));
    } else {
        int attacks = static_cast<int>(spanSeconds(d, replay.now) / 5.0 + 1.0);
        if (attacks > 10)
            attacks = 10;
        const EnemyData* data = getEnemyData(visit.getType());
        const double rate = data != nullptr ? data->attackRate : 0.0;
        const uint64_t taken = toCount(static_cast<double>(currentHeroNum) * (rate / 100.0 * attacks / 10.0));
        subHeroNum(taken);
        killedHeroNumInBackground = addSaturating(killedHeroNumInBackground, taken);
        replay.record(EnemyHistory(visit.getType(), d, taken, false, true));
        totalHeroNumKilledByEnemy = addSaturating(totalHeroNumKilledByEnemy, taken);
    }
    replay.prev = d;
}

int32_t GameManager::getAwaySpanStart() const {
    int32_t start = std::max(lastUpdateTime, latestSeenTime);
    // No time before the game existed can be owed to it (a debut still ahead of the clock is
    // itself in doubt and decides nothing).
    if (debutDate <= getNowDate())
        start = std::max(start, debutDate);
    return start;
}

bool GameManager::realizePredication() {
    const int32_t start = getAwaySpanStart();
    // Nothing the replay does changes the speed (no stage, generator, bonus or boost changes and
    // the clock stands still), so it is read once instead of once per visit.
    Replay replay{start, seeClock(), getBackgroundTotalHeroProdSpeed(), start};
    const int32_t now = replay.now;
    // Nor does it open a stage, so the strongest kind that can come stays the same too.
    const EnemyType strongest = getMaxUnlockedEnemyType();
    killEnemyNumInBackground = 0;
    killedHeroNumInBackground = 0;

    if (shareBoostEndedSinceUpdate(getLastShareBoostEndDate(), now))
        shareBoostEndedWhileAway = true;

    // The extension goes on from the latest visit held, never from before the span: a schedule
    // drawn under a clock set back, or one damaged date, must not draw visits for years long
    // credited.
    int64_t t = start;
    for (const EnemyPredicate& visit : enemyPredicates)
        t = std::max<int64_t>(t, visit.getAppearDate());
    for (const EnemyPredicate& visit : enemyPredicates)
        replayVisit(visit, replay);

    // The schedule is extended to the present; each new visit is replayed as it is drawn instead
    // of being stored, so years away cost time linear in the visits and no memory. No draw happens
    // in the replay itself, so the order of draws is that of extending first and replaying after.
    size_t n = enemyPredicates.size();
    while (t + getNextEnemyAppearSecSinceNowBackground(static_cast<int>(n)) < now) {
        const EnemyType kind = drawEnemyKind(strongest);
        t = clampDate(t + getNextEnemyAppearSecSinceNowBackground(static_cast<int>(n)));
        replayVisit(EnemyPredicate(kind, static_cast<int32_t>(t)), replay);
        ++n;
    }

    // Oldest first, as if each had been added when it was replayed.
    const size_t kept = std::min(replay.recorded, replay.recent.size());
    for (size_t k = replay.recorded - kept; k < replay.recorded; ++k) {
        const EnemyHistory& h = replay.recent[k % replay.recent.size()];
        addEnemyHistory(h.type, h.appearDate, h.killedHeroNum, h.killed, h.isBackground);
    }

    enemyPredicates.clear();
    addHeroNum(toCount(spanSeconds(replay.prev, now) * replay.speed));

    // The span up to now is credited; a second trip to the background before the next frame must
    // not credit it again.
    lastUpdateTime = now;
    report(&GameManagerDelegate::predicateRealized);
    return true;
}
