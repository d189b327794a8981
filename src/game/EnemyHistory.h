#pragma once
// The record of one enemy visit, in the foreground or while the game was away. A plain value;
// GameManager keeps the four most recent, oldest first.

#include <cstddef>
#include <cstdint>

#include "game/EnemyType.h"

/// How many records GameManager keeps.
inline constexpr size_t ENEMY_HISTORY_LIMIT = 4;

class EnemyHistory {
public:
    EnemyHistory() = default;
    explicit EnemyHistory(EnemyType kind) : type(kind) {}
    EnemyHistory(EnemyType kind, int32_t date, uint64_t heroes, bool wasKilled, bool inBackground)
        : type(kind),
          appearDate(date),
          killedHeroNum(heroes),
          killed(wasKilled),
          isBackground(inBackground) {}

    EnemyType type = ENEMY_TYPE_NONE;
    int32_t appearDate = 0;      // when the visit began
    uint64_t killedHeroNum = 0;  // heroes taken during the visit
    bool killed = false;         // driven off: by a tap, or by a killer while away
    bool isBackground = false;   // the visit happened while the game was away
};
