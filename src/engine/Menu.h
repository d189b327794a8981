#pragma once
// A node that holds menu items and turns touches into taps on them. A design-sized layer whose
// origin sits at its position (its anchor point does not move it). It registers one swallowing
// touch listener with its own scene-graph priority: a touch that begins on an enabled, visible
// item is taken; while it moves the item under it is selected; ending on an item activates it.
// A disabled menu, a hidden one (or one under a hidden ancestor) or a paused one takes no touches.
// Main thread only.

#include <vector>

#include "engine/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;

class Menu : public Layer {
public:
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Lines the items up left to right, centred on the menu's origin, `padding` apart.
    void alignItemsHorizontallyWithPadding(float padding);

private:
    Menu() = default;
    bool initWithArray(const std::vector<MenuItem*>& items);
    MenuItem* itemForTouch(const Vec2& worldPoint);
    void setSelected(MenuItem* item);

    bool onBegan(Touch* touch);
    void onMoved(Touch* touch);
    void onEnded(Touch* touch);
    void onCancelled();

    bool enabled_ = true;
    MenuItem* selectedItem_ = nullptr;  // retained while selected
    EventListenerTouchOneByOne* listener_ = nullptr;
};

}  // namespace engine
