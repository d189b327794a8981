#pragma once
// The interface of every tab layer of the home scene (the home field, the powerup tab, the status
// tab) and the tab selector. A tab fills the rectangle between the header and the footer that the
// home scene hands to initLayer.
//
// Ownership: the home scene adds each tab layer to itself (the scene graph owns it) and keeps a
// non-owning pointer; the tab keeps a non-owning pointer back to its host (the context,
// tabs/TabContext.h), which outlives it. Tab layers are not scheduled by the engine: the home scene calls
// their update(dt) once per frame, whether they are shown or not.
//
// Main thread only.

#include <cstdint>
#include <initializer_list>

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace engine {
class Menu;
class ScrollView;
}  // namespace engine

class TabContext;

enum class TabType : int32_t {
    HOME = 1,     // the home field with the ten stage views
    POWERUP = 2,  // generators, cases, powerup items, killers, the video-ad boost
    STATUS = 3,   // statistics, collections, enemy history
};

class BaseLayer : public engine::Layer {
public:
    /// Sets the context and takes the rectangle (home-scene points) as position and size.
    virtual bool initLayer(TabContext* context, const engine::Rect& rect);
    virtual void setContext(TabContext* context);
    virtual TabContext* getContext() const;
    /// Redraws the tab from the game state.
    virtual void drawUpdate();
    /// Freezes the layer node itself: its actions, callbacks and touch listeners.
    virtual void pauseLayer();
    virtual void resumeLayer();

    void update(float dt) override;
    /// The home scene forwards its touches here; a tab takes every touch unless it says otherwise.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    BaseLayer* getTopNode() { return this; }

protected:
    BaseLayer() = default;

    /// Pauses or resumes a tab's scroll view (its scrolling and its touches) and enables or
    /// disables its menus; null entries are skipped, so a tab may call it before it is built.
    static void setControlsTouchable(engine::ScrollView* scrollView,
                                     std::initializer_list<engine::Menu*> menus, bool on);
    /// Sizes the container (laid out from its lower left, `height` points tall, 640 wide) and adds
    /// it to the tab in a bouncing vertical scroll view the size of the tab, showing its top.
    engine::ScrollView* addScrollPage(engine::Node* container, float height);
    /// Shows the top of a page made by addScrollPage; a null scroll view is skipped.
    static void showPageTop(engine::ScrollView* scrollView, bool animated);
    /// The centre of button `index` of a four-column grid of `count` buttons, filled row by row
    /// from the top left, whose page space starts at `bottom`.
    static engine::Vec2 gridCellPosition(int index, int count, float bottom);
    /// The page height such a grid takes, its margins included.
    static float gridHeight(int count);

private:
    TabContext* context_ = nullptr;
};
