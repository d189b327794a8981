/*
 * Removes nodes, stops actions, reschedules timers and replaces scenes from inside the callbacks
 * that the engine is running at that moment. A test hangs a callback on a node under the fixture's
 * scene and fires it with frames() or tap(). It then reads counters and flags the callbacks
 * captured by reference, along with the scene's child count or the running scene. Frames advance
 * by 1/60 s, so the frame counts are chosen to leave time for the unwanted effect to show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Actions.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"
#include "engine/TransitionFade.h"

using namespace engine;

// Each hazard: game code changes the graph from inside a traversal. The run must neither crash
// (ASan watches) nor skip or repeat what should happen.
namespace {

class GraphSafety : public enginetest::EngineTest {
protected:
    // Registers a listener that claims a touch at whatever position, so the coordinates given to
    // tap() do not matter. Either callback may be empty, and it is tested before the call because
    // calling an empty std::function throws.
    EventListenerTouchOneByOne* claimAll(Node* node, std::function<void()> onBegan,
                                         std::function<void()> onEnded = {}) {
        auto* l = EventListenerTouchOneByOne::create();
        // Without swallowing, a touch claimed by one node still goes on to the listeners behind
        // it. The test that removes another listener depends on this: otherwise the node behind
        // would stay silent even if its removal had failed.
        l->setSwallowTouches(false);
        l->onTouchBegan = [onBegan](Touch*, Event*) {
            if (onBegan)
                onBegan();
            // Claiming the touch is what entitles the listener to the matching end event.
            return true;
        };
        l->onTouchEnded = [onEnded](Touch*, Event*) {
            if (onEnded)
                onEnded();
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

TEST_F(GraphSafety, ACallThatRemovesItsOwnNodeEndsItsSequence) {
    Node* n = Node::create();
    scene->addChild(n);
    int after = 0;
    n->runAction(Sequence::create(CallFunc::create([n] { n->removeFromParent(); }),
                                  CallFunc::create([&] { ++after; })));
    // Three frames leave the sequence time to reach its second call if it had outlived the node.
    frames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(GraphSafety, ACallThatRemovesTheParentOfItsNode) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    Node* sibling = Node::create();
    parent->addChild(sibling);
    int siblingSteps = 0;
    child->runAction(CallFunc::create([parent] { parent->removeFromParent(); }));
    // This loop counts again in later frames for as long as the sibling's actions live, so a count
    // above 1 would mean they survived the removal of the parent. The bound is an upper one, which
    // leaves open whether the sibling steps before or after the child in that frame.
    sibling->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0), CallFunc::create([&] { ++siblingSteps; }))));
    frames(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_LE(siblingSteps, 1);  // at most the frame in which the parent went
}

TEST_F(GraphSafety, ACallThatStopsAnotherNodesActionsBeforeTheyRun) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(CallFunc::create([b] { b->stopAllActions(); }));
    // The move runs at 60 units a second, about 1 unit per frame, so a step that slipped through
    // would show in the position.
    b->runAction(MoveBy::create(1, {60, 0}));
    frames(2);
    EXPECT_EQ(b->getPositionX(), 0);
}

TEST_F(GraphSafety, ACallInsideASpawnThatRemovesTheNode) {
    Node* n = Node::create();
    scene->addChild(n);
    // The call comes first in the spawn, so the node leaves the scene while the move beside it
    // still has that node as its target.
    n->runAction(Spawn::create(CallFunc::create([n] { n->removeFromParent(); }), MoveBy::create(1, {10, 0})));
    frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(GraphSafety, ARepeatedCallThatStopsItsOwnRepeat) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    // Five rounds of 0.1 s take about half a second and the 60 frames below last a full one. All
    // five calls would fit if the stop had no effect.
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&, n] {
                                                     ++calls;
                                                     n->stopAllActions();
                                                 })),
                                5));
    frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(GraphSafety, AnUpdateThatRemovesTheNextNodeToUpdate) {
    // A node whose update can be set per test. It is made with new and autorelease by hand because
    // the local type has no create() of its own.
    struct Updating : Node {
        std::function<void()> fn;
        void update(float) override {
            if (fn)
                fn();
        }
    };
    auto* a = new Updating();
    a->autorelease();
    auto* b = new Updating();
    b->autorelease();
    scene->addChild(a);
    scene->addChild(b);
    int bUpdates = 0;
    // The flag keeps later updates from using b again, since b may be gone once it has left the
    // scene. The lambda is mutable because the flag lives inside it and changes.
    a->fn = [b, done = false]() mutable {
        if (!done)
            b->removeFromParent();
        done = true;
    };
    b->fn = [&] { ++bUpdates; };
    // a is scheduled ahead of b, so its update removes b while b's turn in the same pass is still
    // to come. The expected count of 0 covers that first frame too.
    a->scheduleUpdate();
    b->scheduleUpdate();
    frames(3);
    EXPECT_EQ(bUpdates, 0);
}

TEST_F(GraphSafety, ATimerThatUnschedulesItselfAndSchedulesAnother) {
    Node* n = Node::create();
    scene->addChild(n);
    int first = 0, second = 0;
    // The callback reads its captured n again after unscheduling itself, so this relies on the
    // timer's function living until it returns. Interval 0 means one call per frame.
    n->schedule(
        [&, n](float) {
            ++first;
            n->unschedule("first");
            n->schedule([&](float) { ++second; }, 0, "second");
        },
        0, "first");
    frames(1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);  // starts in the next frame
    frames(2);
    EXPECT_EQ(first, 1);
    // One call in each of the two frames after the switch.
    EXPECT_EQ(second, 2);
}

TEST_F(GraphSafety, ATouchHandlerThatRemovesItsOwnNode) {
    Node* n = Node::create();
    scene->addChild(n);
    claimAll(n, [n] { n->removeFromParent(); });
    // The tap sends its end event right after the beginning, with no frame between, so the end
    // arrives when the node is already out of the scene.
    tap(1, 1);
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(GraphSafety, ATouchHandlerThatRemovesTheParentOfItsNode) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    bool ended = false;
    // The listener hangs on the child but the parent is what gets removed, so leaving the scene
    // has to reach listeners further down the subtree.
    claimAll(
        child, [parent] { parent->removeFromParent(); }, [&] { ended = true; });
    tap(1, 1);
    frames(1);
    EXPECT_FALSE(ended);  // the node left the scene: no end for it
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(GraphSafety, ATouchHandlerThatRemovesAnotherListenerAndItsNode) {
    Node* back = Node::create();
    Node* front = Node::create();
    scene->addChild(back);
    scene->addChild(front);
    bool backHeard = false;
    claimAll(back, [&] { backHeard = true; });
    // The front node was added last and hears the touch first, although the back one registered
    // its listener earlier. Its handler removes the back node before the dispatch gets there.
    claimAll(front, [back] { back->removeFromParent(); });
    tap(1, 1);
    frames(1);
    EXPECT_FALSE(backHeard);
}

TEST_F(GraphSafety, AMenuCallbackThatRemovesItsMenu) {
    image("b.png", 50, 50);
    MenuItemImage* item = MenuItemImage::create("b.png", nullptr);
    Menu* menu = Menu::createWithArray({item});
    menu->setPosition(0, 0);
    item->setPosition(25, 25);
    scene->addChild(menu);
    int taps = 0;
    // The callback is set afterwards because it captures the menu, and the menu can be built only
    // once the item exists.
    item->setCallback([&, menu](Node*) {
        ++taps;
        menu->removeFromParent();
    });
    tap(25, 25);
    frames(1);
    // The second tap hits the spot where the item was. A menu that still listened would raise the
    // count to 2.
    tap(25, 25);
    EXPECT_EQ(taps, 1);
}

TEST_F(GraphSafety, ATouchHandlerThatReplacesTheRunningScene) {
    Scene* next = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    claimAll(n, [next] { Director::getInstance()->replaceScene(next); });
    // Both touch events pass while the old scene is still running. The replacement waits for the
    // next frame.
    tap(1, 1);
    EXPECT_EQ(director()->getRunningScene(), scene);  // not in the middle of the dispatch
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_TRUE(next->isRunning());
}

TEST_F(GraphSafety, ACallThatReplacesTheSceneWhoseNodeItRunsOn) {
    Scene* next = Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    int after = 0;
    n->runAction(Sequence::create(CallFunc::create([next] { Director::getInstance()->replaceScene(next); }),
                                  DelayTime::create(0.1f), CallFunc::create([&] { ++after; })));
    // The delay is 0.1 s and 30 frames last half a second, so the final call would have come if
    // the old scene's actions had gone on.
    frames(30);
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_EQ(after, 0);  // the old scene was cleaned up
}

TEST_F(GraphSafety, ReplacingTheSceneTwiceInOneFrameRunsTheLast) {
    // The extra reference keeps the scene that never ran alive, so it can be examined after the
    // frame.
    RefPtr<Scene> a(Scene::create());
    Scene* b = Scene::create();
    director()->replaceScene(a.get());
    director()->replaceScene(b);
    frames(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(a->isRunning());
    // A count of 1 shows that the director dropped the scene it was given first and that the frame
    // released the reference from creation.
    EXPECT_EQ(a->getReferenceCount(), 1u);  // only ours is left
}

}  // namespace
