// The share boost and its remote values, rare heroes, special items and tutorial progress.

#include <cmath>
#include <cstdio>

#include "game/CountMath.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"

namespace {

// Each fallback serves twice: as the default handed to the remote lookup, and as the answer when
// the fetched value fails its check. Both times are added to dates in seconds.
inline constexpr double DEFAULT_SHARE_BOOST_COEF = 2.0;
inline constexpr int DEFAULT_SHARE_BOOST_TIME = 60;
inline constexpr int DEFAULT_SHARE_BOOST_RECOVER_INTERVAL = 3600;

// Logs a remote value that is not sound, once per key for the life of the process.
void warnUnsound(bool& warned, const char* key, const char* detail) {
    // The flag is a static of the calling getter, so a bad value under one key does not silence
    // the warning for another.
    if (warned)
        return;
    warned = true;
    std::fprintf(stderr, "pomuta: remote value \"%s\" is %s; using the built-in default\n", key, detail);
}

}  // namespace

double g_getShareBoostCoef() {
    const double value = getRemoteDouble("sbc", DEFAULT_SHARE_BOOST_COEF);
    // NaN already fails the comparison with 0; isfinite also keeps out infinity, which would
    // otherwise multiply straight into the production speed.
    if (std::isfinite(value) && value > 0.0)
        return value;
    static bool warned = false;
    warnUnsound(warned, "sbc", "not a finite number above 0");
    return DEFAULT_SHARE_BOOST_COEF;
}

int g_getShareBoostTime() {
    const int value = getRemoteInt("sbt", DEFAULT_SHARE_BOOST_TIME);
    // Zero is accepted and gives a boost whose end equals its start, so isShareBoosting is never
    // true.
    if (value >= 0)
        return value;
    static bool warned = false;
    warnUnsound(warned, "sbt", "negative");
    return DEFAULT_SHARE_BOOST_TIME;
}

int g_getShareBoostRecoverInterval() {
    const int value = getRemoteInt("sbi", DEFAULT_SHARE_BOOST_RECOVER_INTERVAL);
    if (value >= 0)
        return value;
    static bool warned = false;
    warnUnsound(warned, "sbi", "negative");
    return DEFAULT_SHARE_BOOST_RECOVER_INTERVAL;
}

// --- Share boost ---

void GameManager::shareBoost() {
    // The window restarts without asking canStartShareBoost, so the waiting time holds only if the
    // caller checks it first.
    lastShareDate = getNowDate();
    shareBoostEndedWhileAway = false;  // an older boost's end is no longer news
}

// The end is derived on each call, not stored, so a changed remote duration also moves the end of
// a boost already running. The sum is made in 64 bits and then clamped, so a late share date
// cannot overflow.
int32_t GameManager::getLastShareBoostEndDate() const {
    return countmath::clampDate(int64_t{lastShareDate} + g_getShareBoostTime());
}

bool GameManager::shareBoostEndedSinceUpdate(int32_t end, int32_t now) const {
    // lastShareDate 0 is "never boosted": its nominal end at 60 s past the epoch is no news, even
    // when a damaged lastUpdateTime lies before it.
    return lastShareDate != 0 && lastUpdateTime < end && end <= now;
}

bool GameManager::isShareBoosting() const {
    const int32_t now = getNowDate();
    // The start is included and the end is not: a share at 1000 with 60 seconds boosts from 1000
    // through 1059. A share date ahead of the clock does not count as boosting.
    return lastShareDate <= now && now < getLastShareBoostEndDate();
}

int GameManager::getRestShareBoostSec() const {
    if (!isShareBoosting())
        return -1;
    return countmath::clampDate(int64_t{getLastShareBoostEndDate()} - getNowDate());
}

int32_t GameManager::getShareBoostRecoverDate() const {
    return countmath::clampDate(int64_t{getLastShareBoostEndDate()} + g_getShareBoostRecoverInterval());
}

bool GameManager::canStartShareBoost() const {
    if (isShareBoosting())
        return false;
    // The comparison is strict. With the defaults, a share at 1000 ends at 1060 and recovers at
    // 4660, so the next boost can start from 4661.
    return getShareBoostRecoverDate() < getNowDate();
}

double GameManager::getShareBoostCoef() const {
    return isShareBoosting() ? g_getShareBoostCoef() : 1.0;
}

// --- Rare heroes and special items ---

double GameManager::getRareCharaAppearRate(int stage) const {
    const StageInfo* info = getStageInfo(stage);
    return info != nullptr && info->getcurrentPowerupPhase() == 3 ? 0.01 : 0.001;
}

int GameManager::getCreateCharaType() {
    if (!(getRand() < 0.01))
        return 0;
    double total = 0.0;
    for (int i = 0; i < STAGE_COUNT; ++i) {
        if (isStageUnlocked(i))
            total += getRareCharaAppearRate(i);
    }
    // The rates act as weights here, because the draw is scaled by their sum. With stages 0 and 1
    // unlocked at 0.01 and 0.001, a draw of 0.95 gives r = 0.01045; stage 0 leaves 0.00045, stage
    // 1 takes it below zero, and the result is 2.
    double r = getRand() * total;
    for (int i = 0; i < STAGE_COUNT; ++i) {
        if (!isStageUnlocked(i))
            continue;
        r -= getRareCharaAppearRate(i);
        if (r < 0.0)
            return i + 1;
    }
    // Reached when no stage is unlocked, or when rounding leaves r at zero or just above. Stages
    // are returned as index plus one, which keeps 0 free to mean no rare hero.
    return 0;
}

bool GameManager::isSpecialItemUnlocked(int type) const {
    constexpr int SPECIAL_ITEM_LEVEL = 50;
    if (type >= 0 && type < STAGE_COUNT)
        return getStageItemCount(type) >= SPECIAL_ITEM_LEVEL;
    if (type == STAGE_COUNT) {
        for (int i = 0; i < STAGE_COUNT; ++i) {
            if (getStageItemCount(i) < SPECIAL_ITEM_LEVEL)
                return false;
        }
        return true;
    }
    if (type == STAGE_COUNT + 1) {
        // generatorNum is the index of the highest generator owned, so its last value is
        // GENERATOR_COUNT - 1, while caseNum is a plain count and must reach CASE_COUNT.
        if (generatorNum < GENERATOR_COUNT - 1 || caseNum < CASE_COUNT)
            return false;
        for (int i = 0; i < STAGE_COUNT; ++i) {
            if (stageInfos[static_cast<size_t>(i)].getcurrentPowerupPhase() < POWERUP_ITEM_COUNT)
                return false;
            if (rareCharaGotCount[static_cast<size_t>(i)] < 1)
                return false;
        }
        return true;
    }
    return false;
}

// --- Tutorial ---

TutorialState GameManager::proceedTutorialState() {
    if (tutorialState <= TUTORIAL_STATE_STEP3) {
        tutorialState = static_cast<TutorialState>(tutorialState + 1);
        // The new state is stored first because the scheduler draws nothing until hasTutorialEnded
        // holds. This is where the first visit gets its date.
        if (tutorialState == TUTORIAL_STATE_ENDED)
            scheduleEnemyPredicateForeground();
    }
    return tutorialState;
}
