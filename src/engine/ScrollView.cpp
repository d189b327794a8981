/*
 * Moves a container node behind a fixed window and cuts its drawing to that window. Drags, wheel
 * steps, page jumps and the scroll-to calls reach the container through setContentOffset or its
 * timed form, where clamp limits the target. The container's own position is the scroll state, so
 * no second copy has to be kept in step. An eased move runs as an action under one tag; each new
 * move or touch stops that action first, or the two would both set the position.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/ActionEase.h"
#include "engine/ActionsInterval.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine {

namespace {
// Marks the eased move on the container, so that it can be stopped without touching other actions
// running there.
constexpr int kScrollActionTag = 0x5c011;
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* s = new ScrollView();
    if (s->initWithViewSize(viewSize, container)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init())
        return false;
    setContainer(container ? container : Node::create());
    setViewSize(viewSize);
    listener_ = EventListenerTouchOneByOne::create();
    // The view hears a touch before its content but does not swallow it, so a button underneath
    // can still be tapped. The touch is taken from the others later, when it turns into a drag.
    listener_->setSwallowTouches(false);
    listener_->setBeforeDescendants(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) {
        if (!touchEnabled_ || !container_ || !viewRectInWorld().containsPoint(t->getLocation()))
            return false;
        // A finger put down during an eased move halts it, and offsetAtStart_ below is then read
        // from a container at rest.
        container_->stopActionByTag(kScrollActionTag);
        touching_ = true;
        dragging_ = false;
        touchStart_ = t->getLocation();
        offsetAtStart_ = getContentOffset();
        return true;
    };
    listener_->onTouchMoved = [this](Touch* t, Event*) {
        if (!touching_ || !touchEnabled_)
            return;
        // Measured from where the touch began, not from the last move, so clamping at an edge
        // leaves no accumulated error. The locked axis is zeroed before the length is tested: in a
        // vertical view a move of (30, 4) counts as 4 points and starts no drag.
        Vec2 delta = t->getLocation() - touchStart_;
        if (direction_ == Direction::VERTICAL)
            delta.x = 0;
        if (direction_ == Direction::HORIZONTAL)
            delta.y = 0;
        if (!dragging_ && delta.length() > kDragThreshold) {
            dragging_ = true;
            getEventDispatcher()->cancelTouchForOthers(listener_, t);
        }
        if (dragging_)
            setContentOffset(offsetAtStart_ + delta, false);
    };
    auto finish = [this](Touch*, Event*) {
        touching_ = false;
        dragging_ = false;
    };
    listener_->onTouchEnded = finish;
    listener_->onTouchCancelled = finish;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_)
        return;
    if (container_)
        removeChild(container_, true);
    container_ = container;
    // With its anchor at (0, 0) the container's position is its bottom-left corner, which the
    // offset limits rely on.
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint({0, 0});
    addChild(container_);
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
}

void ScrollView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!on) {
        // Forgetting the touch here means its later moves stay ignored even if touch is enabled
        // again before the finger lifts.
        touching_ = false;
        dragging_ = false;
    }
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_)
        return {};
    const Size c = container_->getContentSize();
    // A view 300 high over content 1000 high gives -700 here and 0 as the maximum. Content 200
    // high gives 0 here and 100 as the maximum. The minimum is therefore at most 0 and the maximum
    // at least 0, the order std::clamp requires.
    return {std::min(0.0f, viewSize_.width - c.width * container_->getScaleX()),
            std::min(0.0f, viewSize_.height - c.height * container_->getScaleY())};
}

Vec2 ScrollView::maxContainerOffset() const {
    if (!container_)
        return {};
    const Size c = container_->getContentSize();
    return {std::max(0.0f, viewSize_.width - c.width * container_->getScaleX()),
            std::max(0.0f, viewSize_.height - c.height * container_->getScaleY())};
}

Vec2 ScrollView::clamp(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    Vec2 r = offset;
    const Vec2 now = getContentOffset();
    // On a locked axis the requested value is dropped and the present one kept, even if it lies
    // outside the limits.
    if (direction_ == Direction::VERTICAL)
        r.x = now.x;
    else
        r.x = std::clamp(r.x, lo.x, hi.x);
    if (direction_ == Direction::HORIZONTAL)
        r.y = now.y;
    else
        r.y = std::clamp(r.y, lo.y, hi.y);
    return r;
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationSeconds);
        return;
    }
    if (!container_)
        return;
    container_->stopActionByTag(kScrollActionTag);
    container_->setPosition(clamp(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!container_)
        return;
    container_->stopActionByTag(kScrollActionTag);
    // The target is clamped once, at the start; a change of content size during the move does not
    // alter it.
    Action* a = EaseOut::create(MoveTo::create(seconds, clamp(offset)), 2);
    a->setTag(kScrollActionTag);
    container_->runAction(a);
}

void ScrollView::scrollBy(float dy) {
    if (!container_)
        return;
    // A scroll in progress ends where it was going, and this step goes on from there.
    container_->stopActionByTag(kScrollActionTag);
    Vec2 delta{0, dy};
    if (direction_ == Direction::HORIZONTAL)
        delta = {dy, 0};
    setContentOffset(getContentOffset() + delta, false);
}

void ScrollView::scrollByPages(int pages) {
    // A view 480 high moves 440 a page. The floor of 1 keeps a view lower than 40 from getting a
    // negative step, which would reverse the direction.
    const float page = std::max(1.0f, viewSize_.height - 40);
    scrollBy(static_cast<float>(pages) * page);
}

bool ScrollView::canScrollNow() const {
    if (!touchEnabled_ || !isRunning() || !container_)
        return false;
    for (const Node* n = this; n != nullptr; n = n->getParent()) {
        if (!n->isVisible() || n->isPaused())
            return false;
    }
    return true;
}

void ScrollView::scrollToTop(bool animated) {
    if (!container_)
        return;
    const Size c = container_->getContentSize();
    // For content 200 high in a view 300 high this is 100, so short content hangs from the view's
    // top instead of resting on its bottom.
    const Vec2 top(getContentOffset().x, viewSize_.height - c.height * container_->getScaleY());
    setContentOffset(top, animated);
}

void ScrollView::scrollToBottom(bool animated) {
    setContentOffset({getContentOffset().x, 0}, animated);
}

Rect ScrollView::viewRectInWorld() const {
    return getNodeToWorldTransform().applyToRect({0, 0, viewSize_.width, viewSize_.height});
}

bool ScrollView::getChildClipRect(Rect& worldRect) const {
    worldRect = viewRectInWorld();
    return true;
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor) {
    if (!isVisible())
        return;
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Pushed after the visibility test, so that each push meets its pop. Node::visit is given the
    // parent's transform, not the one computed here for the clip.
    renderer.pushClip(world.applyToRect({0, 0, viewSize_.width, viewSize_.height}));
    Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
    renderer.popClip();
}

}  // namespace engine
