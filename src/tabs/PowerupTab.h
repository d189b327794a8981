#pragma once
// What the home scene asks of the powerup tab (PowerupLayer) beyond BaseLayer.
//
// Main thread only.

class PowerupTab {
public:
    virtual void setNewBadgeWithGenerator(int generator) = 0;
    virtual void setNewBadgeWithPowerupItem(int stage, int item) = 0;
    virtual void scrollToTop() = 0;

protected:
    ~PowerupTab() = default;
};
