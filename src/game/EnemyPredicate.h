#pragma once
// One scheduled enemy visit: its kind and the date it comes. Empty when the kind is -1.
// A plain value owned by GameManager (the next foreground visit and the background schedule).

#include <cstdint>

#include "game/EnemyType.h"

class EnemyPredicate {
public:
    EnemyPredicate() = default;
    EnemyPredicate(EnemyType kind, int32_t date) : type(kind), appearDate(date) {}

    EnemyType getType() const { return type; }
    int32_t getAppearDate() const { return appearDate; }
    void clear();
    bool existing() const { return type != ENEMY_TYPE_NONE; }

private:
    EnemyType type = ENEMY_TYPE_NONE;
    int32_t appearDate = 0;  // seconds since the epoch; 0 when empty
};
