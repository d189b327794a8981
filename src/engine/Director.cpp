/*
 * Runs the frame loop, scene switches and input. replaceScene only stores its scene in nextScene_;
 * runFrame makes the switch through setNextScene once the updates are over, then drains the
 * autorelease pool. drawFrame is a separate step that visits the running scene and lets the
 * renderer decide whether to draw. runningScene_, nextScene_ and touch_ each hold a retain. New
 * touches, scrolling and keys are ignored while a TransitionFade is running.
 */
#include "engine/Director.h"

#include <vector>

#include "engine/ActionManager.h"
#include "engine/AutoreleasePool.h"
#include "engine/EventDispatcher.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ScrollView.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "engine/TransitionFade.h"
#include "engine/backend/null/NullBackend.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes still alive at exit reach back here from their destructors.
    static auto* director = new Director();
    return director;
}

Director::Director()
    : backend_(std::make_unique<NullBackend>()),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      textureCache_(std::make_unique<TextureCache>()),
      renderer_(std::make_unique<Renderer>()) {
    // Actions hang on the scheduler's update, so skipping that one call while paused stops them as
    // well. The raw pointer stays valid because actionManager_ is set only here.
    ActionManager* am = actionManager_.get();
    scheduler_->setPreUpdate([am](float dt) { am->update(dt); });
}

void Director::setBackend(std::unique_ptr<Backend> backend) {
    // A null argument falls back to the null backend, so backend_ can be used everywhere without a
    // check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullBackend>();
    ++backendGeneration_;
}

void Director::setDesignResolutionSize(const Size& size) {
    if (size.width > 0 && size.height > 0)
        designSize_ = size;
}

Vec2 Director::convertFrameToDesign(const Vec2& pixel) const {
    if (frameSize_.width <= 0 || frameSize_.height <= 0)
        return pixel;
    // With a 320 x 568 frame and the 640 x 1136 design, pixel (80, 142) becomes (160, 852): a
    // quarter across, and a quarter down from the top is three quarters up.
    return {pixel.x / frameSize_.width * designSize_.width,
            (1.0f - pixel.y / frameSize_.height) * designSize_.height};
}

void Director::runWithScene(Scene* scene) {
    if (!scene)
        return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    // Set before onEnter, so code that runs there already finds this scene as the running one.
    runningScene_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene)
        return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // The retain comes before the release: asking twice for the same scene could otherwise destroy
    // it in between. A pending scene that is displaced here never enters.
    scene->retain();
    if (nextScene_)
        nextScene_->release();
    nextScene_ = scene;
}

void Director::setNextScene() {
    // The pending retain moves on to runningScene_. Clearing nextScene_ before the callbacks lets
    // a replaceScene made in one of them count as a new request, which the loop in runFrame then
    // serves.
    Scene* next = nextScene_;
    nextScene_ = nullptr;
    Scene* old = runningScene_;
    const bool toTransition = dynamic_cast<TransitionFade*>(next) != nullptr;
    const bool fromTransition = dynamic_cast<TransitionFade*>(old) != nullptr;
    runningScene_ = next;
    // Going from a plain scene to a transition, the old scene only loses the Director's retain and
    // keeps running. In the other cases it exits and is cleaned up, and that includes a transition
    // followed by another transition.
    if (old) {
        // A transition takes the old scene over and lets it exit when it ends.
        if (!toTransition || fromTransition) {
            if (old->isRunning()) {
                old->onExitTransitionDidStart();
                old->onExit();
            }
            old->cleanup();
        }
        old->release();
    }
    // A scene that is already running, as one shown by a transition can be, must not enter twice.
    if (!next->isRunning())
        next->onEnter();
    if (!toTransition)
        next->onEnterTransitionDidFinish();
}

void Director::end() {
    if (nextScene_) {
        nextScene_->release();
        nextScene_ = nullptr;
    }
    if (runningScene_) {
        Scene* s = runningScene_;
        runningScene_ = nullptr;
        if (s->isRunning())
            s->onExit();
        s->cleanup();
        s->release();
    }
    if (touch_) {
        // This has to come before removeAllEventListeners, which drops the claims without calling
        // anyone.
        eventDispatcher_->dispatchTouchCancelled(touch_);
        touch_->release();
        touch_ = nullptr;
    }
    scheduler_->unscheduleAll();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    // Drained last, so that releases queued by the callbacks above are carried out too.
    AutoreleasePool::getInstance()->clear();
}

void Director::runFrame(float dt) {
    totalTime_ += dt;
    ++frames_;
    if (!paused_)
        scheduler_->update(dt);
    // A switch asked for during the updates (or between frames) happens before the frame is drawn.
    while (nextScene_)
        setNextScene();
    // Drained after the switch, so objects autoreleased during the updates live until the scenes
    // have changed.
    AutoreleasePool::getInstance()->clear();
}

bool Director::drawFrame() {
    renderer_->clear();
    if (runningScene_)
        runningScene_->visit(*renderer_, AffineTransform::identity(), 255, {255, 255, 255});
    // A new backend has new pixels and texture contents behind the same commands.
    const bool force = !redrawOnlyWhenChanged_ || needsRedraw_ || drawnGeneration_ != backendGeneration_ ||
                       backend_->overlayChanged();
    needsRedraw_ = false;
    if (!renderer_->renderIfChanged(*backend_, force))
        return false;
    // This starts at 0 while backendGeneration_ starts at 1, so the first frame is forced. It
    // stays unchanged when nothing was drawn.
    drawnGeneration_ = backendGeneration_;
    return true;
}

// --- Input ------------------------------------------------------------------------------------------

void Director::touchBegan(const Vec2& designPoint) {
    if (touch_ || dynamic_cast<TransitionFade*>(runningScene_))
        return;
    touch_ = Touch::create(++touchId_, designPoint);
    touch_->retain();
    // A callback can end or cancel this touch, which clears touch_; hence the null check
    // afterwards.
    eventDispatcher_->dispatchTouchBegan(touch_);
    // Nobody took it: the rest of this touch goes nowhere.
    if (touch_ && !eventDispatcher_->hasActiveTouch()) {
        touch_->release();
        touch_ = nullptr;
    }
}

void Director::touchMoved(const Vec2& designPoint) {
    if (!touch_)
        return;
    touch_->setLocation(designPoint);
    eventDispatcher_->dispatchTouchMoved(touch_);
}

void Director::touchEnded(const Vec2& designPoint) {
    finishTouch(designPoint, false);
}

void Director::finishTouch(const Vec2& designPoint, bool cancelled) {
    if (!touch_)
        return;
    // touch_ is cleared before the dispatch, so a callback that calls cancelTouch or end cannot
    // finish this touch a second time. The retain passes to t and is released at the end.
    Touch* t = touch_;
    touch_ = nullptr;
    t->setLocation(designPoint);
    if (cancelled)
        eventDispatcher_->dispatchTouchCancelled(t);
    else
        eventDispatcher_->dispatchTouchEnded(t);
    t->release();
}

void Director::cancelTouch() {
    if (touch_)
        finishTouch(touch_->getLocation(), true);
}

namespace {

constexpr float kLinePoints = 48;   // Up / Down
constexpr float kNotchPoints = 96;  // one step of the wheel

// An invisible node hides its whole subtree from the search. A parent is added before its
// children, so a nested scroll view comes later in the list and wins over the one around it.
void collectScrollViews(Node* node, std::vector<ScrollView*>& out) {
    if (!node->isVisible())
        return;
    if (auto* s = dynamic_cast<ScrollView*>(node); s && s->canScrollNow())
        out.push_back(s);
    for (Node* child : node->getChildren())
        collectScrollViews(child, out);
}

}  // namespace

ScrollView* Director::scrollViewFor(const Vec2& designPoint) const {
    if (!runningScene_ || dynamic_cast<TransitionFade*>(runningScene_))
        return nullptr;
    std::vector<ScrollView*> views;
    collectScrollViews(runningScene_, views);
    // Later in the tree is drawn on top: the last one under the pointer wins.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->viewContains(designPoint))
            return *it;
    }
    // With the pointer over none of them, the last one collected is scrolled.
    return views.empty() ? nullptr : views.back();
}

void Director::scrollWheel(const Vec2& designPoint, float notches) {
    // scrollBy counts downwards, so the sign is turned: 2 notches away from the player give -192
    // points.
    if (ScrollView* view = scrollViewFor(designPoint))
        view->scrollBy(-notches * kNotchPoints);
}

void Director::scrollKey(ScrollKey key, const Vec2& designPoint) {
    ScrollView* view = scrollViewFor(designPoint);
    if (!view)
        return;
    switch (key) {
        case ScrollKey::LINE_UP:
            view->scrollBy(-kLinePoints);
            break;
        case ScrollKey::LINE_DOWN:
            view->scrollBy(kLinePoints);
            break;
        case ScrollKey::PAGE_UP:
            view->scrollByPages(-1);
            break;
        case ScrollKey::PAGE_DOWN:
            view->scrollByPages(1);
            break;
        case ScrollKey::HOME:
            view->scrollToTop(false);
            break;
        case ScrollKey::END:
            view->scrollToBottom(false);
            break;
    }
}

void Director::keyPressed(KeyCode key) {
    // The cast of a null scene gives null, so without a running scene keys still go to the
    // dispatcher.
    if (dynamic_cast<TransitionFade*>(runningScene_))
        return;
    eventDispatcher_->dispatchKey(key, true);
}

void Director::keyReleased(KeyCode key) {
    // A key pressed before a transition and let go during it sends no release, so listeners cannot
    // count on one for every press.
    if (dynamic_cast<TransitionFade*>(runningScene_))
        return;
    eventDispatcher_->dispatchKey(key, false);
}

}  // namespace engine
