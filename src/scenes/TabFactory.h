#pragma once
// Where the home scene gets its tab layers from, and what it asks of them beyond BaseLayer.
//
// The home field (HomeLayer), the powerup tab (PowerupLayer) and the status tab (StatusLayer) are
// separate classes in field/ and tabs/. The home scene never names them: it asks TabFactory for a
// new, not yet initialised layer of a tab, calls BaseLayer::initLayer on it, and reaches the few
// tab-specific operations through the interfaces below, which each tab class implements next to
// BaseLayer. A tab class is plugged in with one line in TabFactory.cpp.
//
// Main thread only.

#include <functional>

#include "game/EnemyType.h"
#include "tabs/BaseLayer.h"

/// What the home scene asks of the home field (HomeLayer).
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

/// What the home scene asks of the powerup tab (PowerupLayer).
class PowerupTab {
public:
    virtual void setNewBadgeWithGenerator(int generator) = 0;
    virtual void setNewBadgeWithPowerupItem(int stage, int item) = 0;
    virtual void scrollToTop() = 0;

protected:
    ~PowerupTab() = default;
};

/// What the home scene asks of the status tab (StatusLayer).
class StatusTab {
public:
    virtual void scrollToTop() = 0;

protected:
    ~StatusTab() = default;
};

class TabFactory {
public:
    /// Makes a tab layer: allocated and autoreleased, not yet initialised (the caller calls
    /// initLayer). Null while no class is plugged in for the tab.
    using Builder = std::function<BaseLayer*()>;

    static BaseLayer* create(TabType tab);
    /// Replaces the builder of one tab (tools and tests); an empty builder restores the built-in
    /// class.
    static void setBuilder(TabType tab, Builder builder);
};
