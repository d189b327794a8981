#pragma once
// What the home scene asks of the home field beyond BaseLayer. The field (field/HomeLayer)
// implements it next to BaseLayer; the scene reaches it only through this interface, so the tabs
// floor never names the field above it.
//
// Main thread only.

#include "game/EnemyType.h"

class HomeFieldTab {
public:
    /// Puts an enemy of this kind onto the field.
    virtual void appearEnemy(EnemyType type) = 0;
    /// The simulation sent the enemy on the field away.
    virtual void disappearEnemy() = 0;
    /// The enemy on the field attacks now (every 5 s while one is there).
    virtual void enemyTryAttack() = 0;
    virtual void startFeverEffects() = 0;
    virtual void endFeverEffects() = 0;
    /// Scrolls to the top with animation.
    virtual void scrollToTop() = 0;
    /// The all-green animation has ended at least once since the field was built.
    virtual bool hasAllGreenFinished() const = 0;

protected:
    ~HomeFieldTab() = default;
};
