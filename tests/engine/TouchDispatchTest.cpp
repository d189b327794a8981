/*
 * Checks which listeners hear a touch or a key, in what order, and when they stop hearing it. The
 * touch listeners made by the fixture write their name and the phase into one shared log, which
 * the tests compare with the calls they expect, so an extra or misplaced call shows. Touches go in
 * through the director: a began is offered to the listeners in order, those that claim it hear the
 * later phases, and a swallowing claim keeps it from the ones behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/LayerColor.h"
#include "engine/ScrollView.h"
#include "engine/Touch.h"

using namespace engine;

namespace {

class TouchDispatch : public enginetest::EngineTest {
protected:
    EventDispatcher* dispatcher() { return director()->getEventDispatcher(); }

    // A square node with a listener that records every phase under `name`.
    Node* box(Node* parent, const std::string& name, Rect r, bool claim = true, bool swallow = true,
              int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        parent->addChild(n, z);
        listen(n, name, claim, swallow, 0);
        return n;
    }
    // Priority 0 ties the listener to `node` in the scene graph; any other value makes it a fixed
    // one. A call without a node therefore needs a non-zero priority. The pointer returned lets a
    // test remove the listener later.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow,
                                       int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, node, name, claim](Touch* t, Event*) {
            // getBoundingBox() is in the parent's coordinates, so the touch is converted to those
            // and not to the node's own. Without a node the listener hears touches anywhere.
            if (node && !node->getBoundingBox().containsPoint(
                            node->getParent()->convertToNodeSpace(t->getLocation())))
                return false;
            // Written before the answer is given, so a listener that declines the touch still
            // shows up as began.
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        if (priority)
            dispatcher()->addEventListenerWithFixedPriority(l, priority);
        else
            dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    using Log = std::vector<std::string>;
    Log log;
};

TEST_F(TouchDispatch, NegativeFixedThenFrontToBackSceneGraphThenPositiveFixed) {
    // No listener here swallows, so the log shows the full order. The boxes are added back first
    // and the fixed listeners late first, so the order of adding cannot explain the result.
    box(scene, "back", {0, 0, 100, 100}, true, false, 0);
    box(scene, "front", {0, 0, 100, 100}, true, false, 1);
    listen(nullptr, "late", true, false, 100);
    listen(nullptr, "early", true, false, -5);
    director()->touchBegan({50, 50});
    EXPECT_EQ(log, (Log{"early:began", "front:began", "back:began", "late:began"}));
    director()->touchEnded({50, 50});
    EXPECT_EQ(log.back(), "late:ended");
}

TEST_F(TouchDispatch, ASwallowingClaimHidesTheTouchFromListenersBehind) {
    box(scene, "back", {0, 0, 100, 100});
    // Same z as the first: the node added later lies in front.
    box(scene, "front", {0, 0, 100, 100});
    tap(50, 50);
    EXPECT_EQ(log, (Log{"front:began", "front:ended"}));
}

TEST_F(TouchDispatch, ANonClaimingListenerLetsTheTouchThroughAndHearsNoMore) {
    box(scene, "back", {0, 0, 100, 100});
    // Swallowing is on here too, but it counts only together with a claim.
    box(scene, "front", {0, 0, 100, 100}, false);
    director()->touchBegan({50, 50});
    director()->touchMoved({60, 50});
    director()->touchEnded({60, 50});
    EXPECT_EQ(log, (Log{"front:began", "back:began", "back:moved", "back:ended"}));
}

TEST_F(TouchDispatch, GlobalZOrderPutsAListenerInFront) {
    box(scene, "low", {0, 0, 100, 100});
    Node* high = box(scene, "high", {0, 0, 100, 100});
    // In the tree this box is now behind the other one; only the global z-order can bring it
    // forward.
    scene->reorderChild(high, -1);
    high->setGlobalZOrder(3);
    tap(50, 50);
    EXPECT_EQ(log, (Log{"high:began", "high:ended"}));
}

TEST_F(TouchDispatch, HiddenPausedOrDetachedNodesHearNothing) {
    Node* parent = Node::create();
    scene->addChild(parent);
    box(parent, "hidden", {0, 0, 100, 100});
    parent->setVisible(false);
    Node* paused = box(scene, "paused", {0, 0, 100, 100});
    paused->pause();
    Node* gone = box(scene, "gone", {0, 0, 100, 100});
    // Held so that the node is alive but detached during the tap, not deleted.
    gone->retain();
    gone->removeFromParent();
    // Lies behind the other three, each of which would swallow the touch if it heard it.
    box(scene, "live", {0, 0, 100, 100}, true, false, -1);
    tap(50, 50);
    EXPECT_EQ(log, (Log{"live:began", "live:ended"}));
    gone->release();
}

TEST_F(TouchDispatch, AListenerPausedMidTouchIsCancelledNotEnded) {
    Node* n = box(scene, "a", {0, 0, 100, 100});
    director()->touchBegan({50, 50});
    // The touch is already claimed, so the listener gets one cancel to close it and neither the
    // move nor the end.
    n->pause();
    director()->touchMoved({55, 50});
    director()->touchEnded({55, 50});
    EXPECT_EQ(log, (Log{"a:began", "a:cancelled"}));
}

TEST_F(TouchDispatch, AListenerRemovedDuringDispatchHearsNothingMore) {
    Node* back = Node::create();
    scene->addChild(back);
    EventListenerTouchOneByOne* victim = listen(back, "victim", true, false, 0);
    auto* remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("remover:began");
        dispatcher()->removeEventListener(victim);
        return false;
    };
    // A negative fixed priority runs before the scene graph, so `victim` is removed while the
    // touch is still on its way round.
    dispatcher()->addEventListenerWithFixedPriority(remover, -1);
    tap(1, 1);
    EXPECT_EQ(log, (Log{"remover:began"}));
}

TEST_F(TouchDispatch, AClaimingListenerRemovedMidTouchHearsNoEnd) {
    box(scene, "a", {0, 0, 100, 100}, true, false);
    EventListenerTouchOneByOne* other = listen(nullptr, "b", true, false, 10);
    director()->touchBegan({50, 50});
    // Both listeners claimed the touch and neither swallows; the removed one drops out without a
    // cancel.
    dispatcher()->removeEventListener(other);
    director()->touchEnded({50, 50});
    EXPECT_EQ(log, (Log{"a:began", "b:began", "a:ended"}));
}

TEST_F(TouchDispatch, AListenerAddedDuringDispatchHearsTheNextTouchOnly) {
    auto* adder = EventListenerTouchOneByOne::create();
    adder->onTouchBegan = [&](Touch*, Event*) {
        listen(nullptr, "new", true, false, 5);
        // It removes itself from within its own callback, so the second tap meets only the new
        // listener.
        dispatcher()->removeEventListener(adder);
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(adder, -1);
    tap(1, 1);
    EXPECT_TRUE(log.empty());
    tap(1, 1);
    EXPECT_EQ(log, (Log{"new:began", "new:ended"}));
}

TEST_F(TouchDispatch, ACancelledTouchIsHeardAsCancelledAndFreesTheWayForTheNext) {
    box(scene, "a", {0, 0, 100, 100});
    director()->touchBegan({50, 50});
    director()->touchMoved({60, 40});
    director()->cancelTouch();
    director()->touchEnded({60, 40});  // the release of the cancelled touch is not heard
    director()->cancelTouch();         // nothing to cancel
    tap(10, 10);
    EXPECT_EQ(log, (Log{"a:began", "a:moved", "a:cancelled", "a:began", "a:ended"}));
}

TEST_F(TouchDispatch, ASecondFingerWhileATouchIsDownIsIgnored) {
    box(scene, "a", {0, 0, 100, 100});
    director()->touchBegan({50, 50});
    director()->touchBegan({60, 60});
    director()->touchEnded({50, 50});
    EXPECT_EQ(log, (Log{"a:began", "a:ended"}));
}

TEST_F(TouchDispatch, TouchesOutsideAScrollViewMissItsContent) {
    ScrollView* sv = ScrollView::create({100, 100});
    // Keeps the view's own scrolling out of the test.
    sv->setTouchEnabled(false);
    scene->addChild(sv);
    Node* content = sv->getContainer();
    content->setContentSize({100, 400});
    box(content, "inside", {0, 0, 100, 400});
    tap(50, 150);  // on the content, but outside the view
    EXPECT_TRUE(log.empty());
    tap(50, 50);
    EXPECT_EQ(log, (Log{"inside:began", "inside:ended"}));
}

TEST_F(TouchDispatch, AScrollViewTakesADragFromTheButtonUnderIt) {
    ScrollView* sv = ScrollView::create({100, 100});
    scene->addChild(sv);
    Node* content = sv->getContainer();
    content->setContentSize({100, 400});
    sv->scrollToTop(false);
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, -300));
    // At offset -300 the button's 300..400 in the content comes to 0..100 on screen, under the
    // finger.
    box(content, "button", {0, 300, 100, 100});
    director()->touchBegan({50, 50});
    director()->touchMoved({50, 55});  // below the threshold: still the button's
    // 30 from the start is a drag: the button is cancelled and the page follows by the full
    // distance, -300 + 30 = -270, with the first 5 points counted in.
    director()->touchMoved({50, 80});
    director()->touchEnded({50, 80});
    EXPECT_EQ(log, (Log{"button:began", "button:moved", "button:cancelled"}));
    EXPECT_EQ(sv->getContentOffset(), Vec2(0, -270));
}

TEST_F(TouchDispatch, KeyListenersHearTheBackKey) {
    std::vector<std::string> keys;
    auto* k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](KeyCode c, Event*) { keys.push_back(c == KeyCode::BACK ? "down" : "?"); };
    k->onKeyReleased = [&](KeyCode c, Event*) { keys.push_back(c == KeyCode::BACK ? "up" : "?"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(k, scene);
    director()->keyPressed(KeyCode::BACK);
    director()->keyReleased(KeyCode::BACK);
    EXPECT_EQ(keys, (std::vector<std::string>{"down", "up"}));
    scene->pause();
    // The scene the listener is tied to is paused, so the count stays at two.
    director()->keyReleased(KeyCode::BACK);
    EXPECT_EQ(keys.size(), 2u);
}

TEST_F(TouchDispatch, ListenersGoAwayWithTheirNode) {
    const size_t before = dispatcher()->getListenerCount();
    Node* n = box(scene, "a", {0, 0, 10, 10});
    EXPECT_EQ(dispatcher()->getListenerCount(), before + 1);
    n->removeFromParent();
    frames(1);
    EXPECT_EQ(dispatcher()->getListenerCount(), before);
}

TEST_F(TouchDispatch, FramePixelsBecomeDesignPointsWithTheOriginAtTheLowerLeft) {
    director()->setFrameSize({320, 568});
    // The design is 640 x 1136, twice the frame each way. Pixels count down from the top, so y = 0
    // becomes 1136 and y = 568 becomes 0.
    const Vec2 p = director()->convertFrameToDesign({160, 0});
    EXPECT_EQ(p, Vec2(320, 1136));
    EXPECT_EQ(director()->convertFrameToDesign({0, 568}), Vec2(0, 0));
}

}  // namespace
