// The singleton, the random stream, the hero-count primitives and the per-frame advance.

#include "game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/CountMath.h"

using countmath::addSaturating;
using countmath::toCount;

// latestSeenTime can copy lastUpdateTime because the class declares it later, so it is initialised
// later.
GameManager::GameManager()
    : debutDate(getNowDate()), lastUpdateTime(getNowDate()), latestSeenTime(lastUpdateTime) {
    for (int i = 0; i < STAGE_COUNT; ++i)
        stageInfos[static_cast<size_t>(i)] = StageInfo(i);
    scheduleEnemyPredicateForeground();
}

GameManager* GameManager::getInstance() {
    static GameManager* instance = new GameManager();  // never destroyed
    return instance;
}

GameManager* getGameManager() {
    return GameManager::getInstance();
}

void GameManager::report(void (GameManagerDelegate::*event)()) {
    if (delegate != nullptr)
        (delegate->*event)();
}

// --- Random numbers ---

void GameManager::seedFromDevice() {
    // getRand comes here before its first draw unless seedRandom has already set the flag, so a
    // scripted seed is kept.
    std::random_device device("default");
    randomEngine.seed(device());
    randomSeeded = true;
}

double GameManager::getFRand(double a, double b) {
    return getRand() * (b - a) + a;
}

void GameManager::seedRandom(uint32_t seed) {
    randomEngine.seed(seed);
    randomSeeded = true;
}

// --- Hero counts ---

uint64_t GameManager::addHeroNum(uint64_t n) {
    currentHeroNum = addSaturating(currentHeroNum, n);
    totalHeroNum = addSaturating(totalHeroNum, n);
    if (maxPossessHeroNum < currentHeroNum)
        maxPossessHeroNum = currentHeroNum;
    return currentHeroNum;
}

uint64_t GameManager::subHeroNum(uint64_t n) {
    // Compared first because the unsigned subtraction would wrap: 5 held minus 8 gives 0. The
    // total and the maximum stay as they are.
    currentHeroNum = currentHeroNum >= n ? currentHeroNum - n : 0;
    return currentHeroNum;
}

uint64_t GameManager::getMaxPossessHeroNum() {
    if (maxPossessHeroNum < currentHeroNum)
        maxPossessHeroNum = currentHeroNum;
    return maxPossessHeroNum;
}

// --- Per-frame advance ---

int32_t GameManager::seeClock() {
    const int32_t now = getNowDate();
    // A clock set back leaves this mark in place, while the caller still gets the actual reading.
    latestSeenTime = std::max(latestSeenTime, now);
    return now;
}

void GameManager::update(double dt) {
    const int32_t now = seeClock();

    // The boost end is asked of the host once per frame and serves both the speed and the end
    // report; with a host each ask is a JNI call.
    const int32_t boostStart = lastShareDate;
    int32_t end = getLastShareBoostEndDate();
    // The start second is boosted, the end second is not: from 100 to 160, the last boosted second
    // is 159.
    const bool boosting = boostStart <= now && now < end;

    if (std::isfinite(dt) && dt >= 0.0) {
        const double speed = getTotalHeroProdSpeedWithoutBoost() * (boosting ? g_getShareBoostCoef() : 1.0);
        const double produced = dt * speed + heroNumFraction;
        // Only whole heroes are credited. With dt 0.25, speed 10 and a carry of 0.75, produced is
        // 3.25: 3 are added and 0.25 waits for the next frame.
        const uint64_t n = toCount(produced);
        addHeroNum(n);
        heroNumFraction = produced - static_cast<double>(n);
        // A saturated or non-finite production leaves no carry worth keeping.
        if (!(heroNumFraction >= 0.0 && heroNumFraction < 1.0))
            heroNumFraction = 0.0;
    }

    if (enemyPredicate.existing() && enemyPredicate.getAppearDate() <= now) {
        if (appearEnemy()) {
            if (delegate != nullptr)
                delegate->appearEnemy(appearingEnemyType);
        } else {
            // A refused visit is dropped, not retried: clearing sets the date to 0, so the check
            // below schedules another in this same frame.
            enemyPredicate.clear();
        }
    }
    if (enemyPredicate.getAppearDate() < 1)
        scheduleEnemyPredicateForeground();

    if (lastShareDate != boostStart)
        end = getLastShareBoostEndDate();  // a delegate started one
    if (shareBoostEndedSinceUpdate(end, now) || shareBoostEndedWhileAway) {
        // Cleared before the report, so an end passed while away is told once.
        shareBoostEndedWhileAway = false;
        report(&GameManagerDelegate::shareBoostEnded);
    }

    // Must follow the boost check, which looks for an end later than the old value.
    lastUpdateTime = seeClock();
}
