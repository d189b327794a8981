#pragma once
// The tab layers between the home scene's header and footer: the home field and the powerup tab,
// built once and never replaced, and the status tab, built each time it is opened and removed when
// it is left. Exactly one is current; the others are hidden and paused.
//
// It is no node of its own: the layers are children of the scene they are built on, and the
// pointers here are non-owning. A tab whose class is not plugged in (TabFactory) is absent and
// every operation on it is skipped. Main thread only.

#include "engine/Geometry.h"
#include "tabs/BaseLayer.h"

class HomeFieldTab;
class HomeScene;
class PowerupTab;

class HomeTabs {
public:
    /// Builds the home and powerup tabs on `scene` in `rect` (z-order 3); home is current.
    void build(HomeScene& scene, const engine::Rect& rect);

    /// The layer of the current tab; null when that tab has no layer.
    BaseLayer* current() const;
    TabType currentTab() const { return currentTab_; }
    /// Hides and pauses the current tab (the status tab is removed), then shows the new one.
    void change(TabType tab);
    /// A footer button: shows that tab, or scrolls it to the top when it is shown already.
    void buttonPressed(TabType tab);
    /// Every frame: the tabs that exist, each read afresh, since a callback of one tab may
    /// remove another.
    void update(float dt) const;
    void drawUpdate() const;

    BaseLayer* homeLayer() const { return homeLayer_; }
    BaseLayer* powerupLayer() const { return powerupLayer_; }
    BaseLayer* statusLayer() const { return statusLayer_; }
    /// The home field's role, or null while the home tab has no layer.
    HomeFieldTab* homeField() const;
    PowerupTab* powerupTab() const;
    /// The area of the screen given to every tab layer.
    const engine::Rect& rect() const { return rect_; }

private:
    BaseLayer* buildTab(TabType tab);

    HomeScene* scene_ = nullptr;
    engine::Rect rect_;
    TabType currentTab_ = TabType::HOME;
    BaseLayer* homeLayer_ = nullptr;
    BaseLayer* powerupLayer_ = nullptr;
    BaseLayer* statusLayer_ = nullptr;
};
