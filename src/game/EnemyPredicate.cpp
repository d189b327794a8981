/*
 * Empties a visit; GameManager::update schedules anew when the date is below 1.
 */
#include "game/EnemyPredicate.h"

void EnemyPredicate::clear() {
    type = ENEMY_TYPE_NONE;
    appearDate = 0;
}
