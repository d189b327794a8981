#pragma once
// One entry of the forecast made when the game leaves the foreground; the home scene turns the
// entries into local notifications. Plain values owned by GameManager.

#include <cstdint>

#include "game/EnemyType.h"

enum class PredicateKind : int32_t {
    EnemyKilled = 1,          // a scheduled visit that a killer will repel
    EnemyAppeared = 2,        // a scheduled visit that will attack
    BuyNextStage = 3,         // the heroes reach the price that opens the next stage
    BuyNextGenerator = 4,     // the heroes reach the price of the next, already unlocked, generator
    MaxTotalCharaNum = 5,     // the heroes reach their former maximum again
    CharaNumKiriban = 6,      // a milestone count in `value`; accepted, never forecast
    ShareBoostRecovered = 7,  // a share boost can be started again
};

struct PredicateInfo {
    PredicateKind kind = PredicateKind::EnemyAppeared;
    int32_t secSinceNow = 0;                // seconds from the forecast until it happens
    EnemyType enemyType = ENEMY_TYPE_NONE;  // for the two visit kinds; -1 otherwise
    uint64_t value = 0;                     // a hero count for CharaNumKiriban; 0 otherwise
};
