/*
 * Checks when reference-counted nodes are deleted, by counting live instances of a test node. A
 * node from make() starts with one reference, which the autorelease pool drops at the end of the
 * frame; parents, running actions, RefPtr and retain() add their own. The tests run frames(1) to
 * drain the pool, then take the other holders away and look for the moment the count falls.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/Actions.h"
#include "engine/AutoreleasePool.h"
#include "engine/Node.h"

using namespace engine;

namespace {

// Counts live instances, so a test sees exactly when a node is deleted.
struct Counted : Node {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    static Counted* make() {
        auto* c = new Counted();
        c->autorelease();
        return c;
    }
};

class RefCounting : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The count is static and carries over from test to test, so each must start from zero.
        Counted::alive = 0;
    }
};

TEST_F(RefCounting, AnUnattachedCreatedNodeIsDeletedAtTheEndOfTheFrame) {
    Counted::make();
    EXPECT_EQ(Counted::alive, 1);
    frames(1);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefCounting, AParentKeepsItsChildrenAndReleasesThemWithItself) {
    Counted* parent = Counted::make();
    parent->addChild(Counted::make());
    parent->addChild(Counted::make());
    scene->addChild(parent);
    frames(1);
    EXPECT_EQ(Counted::alive, 3);
    // The pool let go during the frame, so the scene held the parent's last reference: parent and
    // both children go at once, without another frame.
    parent->removeFromParent();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefCounting, ARetainedNodeOutlivesItsParent) {
    Counted* parent = Counted::make();
    Counted* child = Counted::make();
    parent->addChild(child);
    child->retain();
    scene->addChild(parent);
    frames(1);
    parent->removeFromParent();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefCounting, ARunningActionKeepsItsNodeUntilItEnds) {
    Counted* n = Counted::make();
    scene->addChild(n);
    n->runAction(MoveBy::create(0.1f, {1, 0}));
    n->removeFromParentAndCleanup(false);  // detached without clean-up: the action still holds it
    frames(1);
    // Pool and scene have let go; the reference left is the action's.
    EXPECT_EQ(Counted::alive, 1);
    n->stopAllActions();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefCounting, AutoreleaseDuringTheDrainGoesToTheNextDrain) {
    struct Late : Ref {
        ~Late() override {
            // Runs while the pool is being emptied: the first frame deletes Late and leaves this
            // node, the second deletes the node.
            auto* n = new Counted();
            n->autorelease();
        }
    };
    auto* late = new Late();
    late->autorelease();
    frames(1);
    EXPECT_EQ(Counted::alive, 1);
    frames(1);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(RefCounting, AddingANodeThatHasAParentIsRefused) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

TEST_F(RefCounting, RefPtrHoldsOneReference) {
    Counted* n = Counted::make();
    {
        RefPtr<Counted> p(n);
        EXPECT_EQ(n->getReferenceCount(), 2u);
        RefPtr<Counted> q = p;
        EXPECT_EQ(n->getReferenceCount(), 3u);
    }
    EXPECT_EQ(n->getReferenceCount(), 1u);
    frames(1);
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
