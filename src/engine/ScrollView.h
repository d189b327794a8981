#pragma once
// A vertical scroll view: a window of `viewSize` onto a container node that is usually taller.
// The content offset is the container's position inside the view; it stays between the minimum
// offset (the container's top edge at the view's top: the top of the page is shown) and the
// maximum (0: the bottom of the page). Offsets outside are clamped, with or without bounce (the
// bounce flag is kept for callers but nothing overshoots).
//
// Touches: a drag that starts inside the view moves the content; once it has moved 10 points the
// view takes the touch from the buttons under it (they hear cancelled), so a drag that starts on a
// button scrolls instead of pressing it. Drawing and touches of the content are clipped to the
// view. Paused or with touch disabled, it ignores touches, and the wheel and scrolling keys too
// (Director::scrollWheel, scrollKey: they move the content as a drag would).
//
// Main thread only.

#include "engine/Layer.h"

namespace engine {

class EventListenerTouchOneByOne;

class ScrollView : public Layer {
public:
    enum class Direction { VERTICAL, HORIZONTAL, BOTH };

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    Node* getContainer() const { return container_; }
    const Size& getViewSize() const { return viewSize_; }
    void setDirection(Direction d) { direction_ = d; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }

    /// Moves the container (clamped); animated: eased over 0.15 s.
    void setContentOffset(const Vec2& offset, bool animated = false);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    /// Moves the content as a drag of `dy` points would (dy < 0 brings what is above into view),
    /// clamped; the mouse wheel and the scrolling keys of the desktop.
    void scrollBy(float dy);
    /// Moves by a view's height less a little, so a line of the last view stays in sight;
    /// pages > 0 go toward the bottom of the page, < 0 toward the top.
    void scrollByPages(int pages);
    /// Whether wheel and keys may scroll it now: running, shown, touchable, nothing above it
    /// paused or hidden.
    bool canScrollNow() const;
    /// Whether a design point lies in the view's window.
    bool viewContains(const Vec2& worldPoint) const { return viewRectInWorld().containsPoint(worldPoint); }
    /// Shows the top of the content.
    void scrollToTop(bool animated);
    void scrollToBottom(bool animated);
    bool isDragging() const { return dragging_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    bool getChildClipRect(Rect& worldRect) const override;

    static constexpr float kDragThreshold = 10;
    static constexpr float kAnimationSeconds = 0.15f;

private:
    ScrollView() = default;
    bool initWithViewSize(const Size& viewSize, Node* container);
    void setContainer(Node* container);
    void setViewSize(const Size& size);
    /// Eased over `seconds`.
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 clamp(const Vec2& offset) const;
    Rect viewRectInWorld() const;

    Node* container_ = nullptr;
    Size viewSize_;
    Direction direction_ = Direction::VERTICAL;
    bool bounceable_ = true;
    bool touchEnabled_ = true;
    bool touching_ = false;
    bool dragging_ = false;
    Vec2 touchStart_;
    Vec2 offsetAtStart_;
    EventListenerTouchOneByOne* listener_ = nullptr;
};

}  // namespace engine
