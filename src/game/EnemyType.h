#pragma once
// The kind of an enemy: one row of the enemy table, stronger kinds take a larger share. -1 means
// no enemy. Included by GameManager.h; kept apart so the small records need not include it.

#include <cstdint>

enum EnemyType : int32_t {
    ENEMY_TYPE_NONE = -1,
    ENEMY_TYPE_0 = 0,
    ENEMY_TYPE_1 = 1,
    ENEMY_TYPE_2 = 2,
    ENEMY_TYPE_3 = 3,
    ENEMY_TYPE_4 = 4,
    ENEMY_TYPE_5 = 5,
};
