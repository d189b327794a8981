// The enemy on the field, the foreground visit schedule and the visit records.

#include "game/CountMath.h"
#include "game/GameManager.h"

using countmath::addSaturating;
using countmath::toCount;

EnemyType GameManager::getMaxUnlockedEnemyType() const {
    // One entry per stage is needed: if STAGE_COUNT grew without new entries here, the language
    // would fill the rest with zero values and give no error.
    static constexpr EnemyType byStage[STAGE_COUNT] = {
        ENEMY_TYPE_0, ENEMY_TYPE_0, ENEMY_TYPE_1, ENEMY_TYPE_1, ENEMY_TYPE_2,
        ENEMY_TYPE_2, ENEMY_TYPE_3, ENEMY_TYPE_4, ENEMY_TYPE_5, ENEMY_TYPE_5,
    };
    return byStage[getMaxUnlockedStageIndex()];
}

EnemyType GameManager::getAppearNextEnemy() {
    // The ceiling is looked up anew for each draw. The replay on return calls drawEnemyKind
    // directly, with a ceiling it has read once.
    return drawEnemyKind(getMaxUnlockedEnemyType());
}

int GameManager::getNextEnemyAppearSecSinceNowForeground() {
    return getIntRand(60, 180);
}

void GameManager::scheduleEnemyPredicateForeground() {
    // Cleared ahead of the tutorial check, so an early return leaves no old visit pending.
    enemyPredicate.clear();
    if (!hasTutorialEnded())
        return;
    // The kind is drawn before the interval.
    const EnemyType kind = getAppearNextEnemy();
    const int64_t date = int64_t{getNowDate()} + getNextEnemyAppearSecSinceNowForeground();
    enemyPredicate = EnemyPredicate(kind, countmath::clampDate(date));
}

bool GameManager::appearEnemy() {
    // A refusal changes nothing, so the pending visit stays in enemyPredicate and can be tried
    // again.
    if (isScountManAppearing() || isShareBoosting())
        return false;
    appearingEnemyType = enemyPredicate.getType();
    appearingEnemyAppearDate = enemyPredicate.getAppearDate();
    countmath::incrementSaturating(totalEnemyAppearCount);
    return true;
}

bool GameManager::forceAppearEnemy() {
    if (isScountManAppearing())
        return false;
    const EnemyType kind = getAppearNextEnemy();
    // The new visit replaces the scheduled one before appearEnemy is asked, because appearEnemy
    // takes its kind and date from enemyPredicate. After a refusal it stays pending with the
    // current date.
    enemyPredicate = EnemyPredicate(kind, getNowDate());
    if (!appearEnemy())
        return false;  // refused during a share boost
    if (delegate != nullptr)
        delegate->appearEnemy(appearingEnemyType);
    return true;
}

uint64_t GameManager::getKilledHeroNumByEnemy() const {
    const EnemyData* data = getCurrentEnemyData();
    if (data == nullptr)
        return 0;
    // The held count is divided by ten in integers first, as the attack size has always been.
    // NOLINTNEXTLINE(bugprone-integer-division)
    uint64_t n = toCount(static_cast<double>(currentHeroNum / 10) / 100.0 * data->attackRate);
    // With fewer than ten heroes the integer division gives 0, so the blow is raised to one; the
    // cap below brings it back to 0 when none are held. For comparison, 2000 heroes at an
    // attackRate of 5 lose 200 / 100 * 5 = 10.
    if (n == 0)
        n = 1;
    return n < currentHeroNum ? n : currentHeroNum;
}

uint64_t GameManager::killHeroByEnemy() {
    if (!isScountManAppearing())
        return 0;
    const uint64_t n = getKilledHeroNumByEnemy();
    subHeroNum(n);
    appearingEnemyKilledHeroNum = addSaturating(appearingEnemyKilledHeroNum, n);
    appearingEnemyAttackCount += 1;
    // Counted before the enemy leaves, so the save that its departure triggers holds the blow.
    totalHeroNumKilledByEnemy = addSaturating(totalHeroNumKilledByEnemy, n);
    // The tenth blow ends the visit. disappearEnemy resets the visit's own totals, so the return
    // value comes from the local n.
    if (appearingEnemyAttackCount > 9)
        disappearEnemy();
    return n;
}

bool GameManager::disappearEnemy() {
    if (!isScountManAppearing())
        return false;
    // The record is built from the appearing-enemy fields, so it must be added before they are
    // cleared. The report goes last, when the next visit is already scheduled.
    addEnemyHistory(false);
    clearAppearingEnemyInfo();
    scheduleEnemyPredicateForeground();
    report(&GameManagerDelegate::disappearEnemy);
    return true;
}

bool GameManager::killEnemy(uint64_t* bonus) {
    if (!isScountManAppearing())
        return false;
    addEnemyHistory(true);
    clearAppearingEnemyInfo();
    scheduleEnemyPredicateForeground();
    countmath::incrementSaturating(totalKillEnemyCount);
    // The reward is a tenth of a second of production, share boost included: at 500 heroes per
    // second it is 50. Very low speeds still pay one.
    uint64_t reward = toCount(getTotalHeroProdSpeed() * 0.1);
    if (reward == 0)
        reward = 1;
    addHeroNum(reward);
    if (bonus != nullptr)
        *bonus = reward;
    return true;
}

void GameManager::clearAppearingEnemyInfo() {
    appearingEnemyType = ENEMY_TYPE_NONE;
    // appearEnemy sets only the kind and the date, so the blows and losses must be zeroed here or
    // the next enemy would inherit them.
    appearingEnemyAttackCount = 0;
    appearingEnemyKilledHeroNum = 0;
    appearingEnemyAppearDate = 0;
}

void GameManager::addEnemyHistory(EnemyType type, int32_t appearDate, uint64_t killedHeroNum, bool killed,
                                  bool isBackground) {
    // Dropping the oldest first keeps the list within its capacity: no allocation per visit.
    if (enemyHistories.size() >= ENEMY_HISTORY_LIMIT) {
        // Room is left for exactly one new record, even if the list is over the limit: a full list
        // loses one, and a list three over loses four.
        enemyHistories.erase(enemyHistories.begin(),
                             enemyHistories.end() - static_cast<std::ptrdiff_t>(ENEMY_HISTORY_LIMIT - 1));
    }
    enemyHistories.emplace_back(type, appearDate, killedHeroNum, killed, isBackground);
}

void GameManager::addEnemyHistory(bool killed) {
    addEnemyHistory(appearingEnemyType, appearingEnemyAppearDate, appearingEnemyKilledHeroNum, killed, false);
}

EnemyHistory* GameManager::getEnemyHistory(int index) {
    // Index 0 is the oldest record. The pointer refers into the list itself, and a later
    // addEnemyHistory can shift the records, so it should not be kept.
    if (index < 0 || static_cast<size_t>(index) >= enemyHistories.size())
        return nullptr;
    EnemyHistory* record = &enemyHistories[static_cast<size_t>(index)];
    // A negative type also gives null, so null does not always mean the end of the list.
    return record->type < 0 ? nullptr : record;
}
