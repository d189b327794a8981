/*
 * Runs the node helper functions against a real scene and reads the results back from the nodes
 * they build. The creation helpers share one pattern: build a node, name it, place it by anchor
 * and position, and attach it to the given parent. The later tests drive those nodes through
 * touches, recursive walks and timed actions, so most expected numbers come from the picture sizes
 * registered in SetUp combined with anchors and positions. Time passes only when a test calls
 * frames, which makes the delay checks exact.
 */
#include "toolkit/NodeHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/EngineTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

using engine::Vec2;

namespace {

class NodeHelpers : public enginetest::EngineTest {
protected:
    // The sizes registered here are what the size and position checks below are computed from, for
    // example half of button.png is (50, 20). Changing one means reworking those numbers.
    void SetUp() override {
        EngineTest::SetUp();
        image("title.png", 640, 1136);
        image("button.png", 100, 40);
        image("pressed.png", 100, 40);
        image("off.png", 100, 40);
    }
};

TEST_F(NodeHelpers, CreateSpritePlacesNamesAndAttaches) {
    engine::Sprite* s = createSprite(scene, "title.png", 3, Vec2(0, 0), Vec2(10, 20));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), scene);
    EXPECT_EQ(s->getLocalZOrder(), 3);
    EXPECT_EQ(s->getName(), "title.png");
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(s->getPosition(), Vec2(10, 20));
    EXPECT_EQ(s->getContentSize(), engine::Size(640, 1136));
    // A null parent is allowed: the sprite is built the same way but stays unattached, so the
    // caller has to add it to a node itself.
    engine::Sprite* loose = createSprite(nullptr, "title.png", 9, Vec2(0.5f, 0.5f), Vec2(0, 0));
    EXPECT_EQ(loose->getParent(), nullptr);
}

TEST_F(NodeHelpers, CreateSpriteFallsBackToACachedFrameThenToAnEmptySprite) {
    engine::Texture* t = director()->getTextureCache()->addImage("button.png");
    // No picture is registered as chara_1.png, so a 30 by 20 sprite can only come from this cached
    // frame, cut out of the 100 by 40 button texture.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(t, {0, 0, 30, 20}, false, {0, 0}, {30, 20}), "chara_1.png");
    engine::Sprite* framed = createSprite(scene, "chara_1.png", 0, Vec2(0.5f, 0), Vec2(0, 0));
    EXPECT_EQ(framed->getContentSize(), engine::Size(30, 20));
    engine::Sprite* missing = createSprite(scene, "nothing.png", 0, Vec2(0, 0), Vec2(5, 5));
    // With neither a picture nor a frame the helper still returns a named, attached sprite of size
    // zero, so callers can go on using the result without a null check.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getName(), "nothing.png");
    EXPECT_EQ(missing->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(missing->getParent(), scene);
}

TEST_F(NodeHelpers, MenuItemBuildersSetTheFeedbackFlagsByTheirImages) {
    struct Case {
        const char* what;
        engine::MenuItemImage* item;
        bool shrink, grey;
    };
    // The overloads differ only in how many picture names come before the callback, so the last
    // nullptr in each call is the callback, not a picture. Each picture supplied switches off the
    // effect it replaces: a selected picture makes shrinking needless, and a disabled picture
    // makes greying needless.
    const Case cases[] = {
        {"three images",
         createMenuItemImage("button.png", "pressed.png", "off.png", nullptr, Vec2(0.5f, 0.5f), Vec2(1, 2)),
         false, false},
        {"normal and selected",
         createMenuItemImage("button.png", "pressed.png", nullptr, Vec2(0.5f, 0.5f), Vec2(1, 2)), false,
         true},
        {"normal only", createMenuItemImage("button.png", nullptr, Vec2(0.5f, 0.5f), Vec2(1, 2)), true, true},
    };
    for (const Case& c : cases) {
        // Adds the row's label to a failure message, since the checks are the same lines for every
        // row.
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.item, nullptr);
        EXPECT_EQ(c.item->isShrinkWhenPressed(), c.shrink);
        EXPECT_EQ(c.item->isGreyWhenDisabled(), c.grey);
        EXPECT_EQ(c.item->getName(), "button.png");
        EXPECT_EQ(c.item->getPosition(), Vec2(1, 2));
    }
}

TEST_F(NodeHelpers, AButtonWhosePictureIsMissingIsAnEmptyButtonNotANullOne) {
    int taps = 0;
    engine::MenuItemImage* item = createMenuItemImage(
        "missing.png", [&](engine::Node*) { ++taps; }, Vec2(0.5f, 0.5f), Vec2(7, 8));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), "missing.png");
    EXPECT_EQ(item->getPosition(), Vec2(7, 8));
    EXPECT_EQ(item->getContentSize().width, 0);
    EXPECT_TRUE(item->isShrinkWhenPressed());
    EXPECT_TRUE(item->isGreyWhenDisabled());
    // Whatever the screen does with it next must work: badges hang on it, it can be enabled.
    item->addChild(engine::Node::create());
    item->setEnabled(false);
    item->setEnabled(true);
    // Calls the callback directly, without a touch. An item of width zero could hardly be hit by a
    // tap, yet its callback must still work after being disabled and enabled again.
    item->activate();
    EXPECT_EQ(taps, 1);
}

TEST_F(NodeHelpers, LabelBuildersUseTheirFontsAndNameTheLabelAfterItsText) {
    engine::Label* l = createLabel(scene, "レアぽむた発見！", 30, engine::TextHAlignment::CENTER, 2,
                                   Vec2(0.5f, 0), Vec2(320, 262));
    EXPECT_EQ(l->getName(), "レアぽむた発見！");
    EXPECT_EQ(l->getStyle().font, "HiraKakuPro-W6");
    // This builder names a font instead of a font file, so the ttf flag stays false;
    // createTTFLabel below sets it.
    EXPECT_FALSE(l->getStyle().ttf);
    EXPECT_EQ(l->getStyle().size, 30);
    EXPECT_EQ(l->getDimensions(), engine::Size(0, 0));
    EXPECT_EQ(l->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(l->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    // The file only has to exist under this name. Its content is no real font, so the checks below
    // read the stored style and never measure glyphs.
    file("font.ttf", "x");
    engine::Label* t = createTTFLabel(scene, "font.ttf", "Lv.", 25, engine::TextHAlignment::LEFT, 8,
                                      Vec2(0, 1), Vec2(10, 194));
    EXPECT_TRUE(t->getStyle().ttf);
    EXPECT_EQ(t->getStyle().size, 25);
    EXPECT_EQ(t->getLocalZOrder(), 8);
}

TEST_F(NodeHelpers, LayerColorHonoursItsAnchorPoint) {
    engine::LayerColor* l =
        createLayerColor(scene, {0, 0, 0, 127}, 14, {200, 100}, Vec2(0.5f, 0.5f), Vec2(0, 0));
    EXPECT_EQ(l->getName(), "layerColor");
    EXPECT_EQ(l->getOpacity(), 127);
    // Anchor (0.5, 0.5) on a 200 by 100 layer at (0, 0) moves the box left by 100 and down by 50.
    // A layer that ignored its anchor would start at (0, 0).
    const engine::Rect box = l->getBoundingBox();
    EXPECT_EQ(box, engine::Rect(-100, -50, 200, 100));
}

TEST_F(NodeHelpers, MenusAreNamedAfterTheirFirstItemAndANullEndsTheList) {
    auto* a = createMenuItemImage("button.png", nullptr, Vec2(0.5f, 0.5f), Vec2(0, 0));
    auto* b = createMenuItemImage("pressed.png", nullptr, Vec2(0.5f, 0.5f), Vec2(0, 0));
    // The list stops at the first null, so b is not added and the menu has one child. That also
    // leaves b without a parent, free to go into the next menu.
    engine::Menu* m = createMenu(scene, a, nullptr, b, 8, Vec2(0, 0), Vec2(0, 0));
    EXPECT_EQ(m->getName(), "menubutton.png");
    EXPECT_EQ(m->getChildrenCount(), 1u);
    engine::Menu* list = createMenu(scene, std::vector<engine::MenuItem*>{b}, 8, Vec2(0, 0), Vec2(0, 0));
    EXPECT_EQ(list->getName(), "menupressed.png");
    // With no first item to take a name from, only the prefix remains.
    engine::Menu* none = createMenu(scene, std::vector<engine::MenuItem*>{}, 8, Vec2(0, 0), Vec2(0, 0));
    EXPECT_EQ(none->getName(), "menu");
}

TEST_F(NodeHelpers, OneMenuShrinksAroundItsCentreWhenPressedAndGreysWhenDisabled) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(100, 100);
    scene->addChild(parent);
    int taps = 0;
    // Builds the item and its menu in one call and returns the item. The menu stays at the
    // parent's origin and the item carries the position, so (320, 30) is relative to the parent.
    engine::MenuItemImage* item = createOneMenu(
        parent, "button.png", [&](engine::Node*) { ++taps; }, 2, Vec2(0.5f, 0), Vec2(320, 30));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getParent()->getName(), "menubutton.png");
    EXPECT_EQ(item->getParent()->getPosition(), Vec2(0, 0));
    // The item sits at (320, 30) of the parent, middle bottom: its centre is (420, 150) on screen.
    engine::Node* img = item->getNormalImage();
    // Measured through the image's own transform, so any scale or offset applied to the image
    // shows up in the result.
    const Vec2 centre = img->convertToWorldSpace({50, 20});
    EXPECT_EQ(centre, Vec2(420, 150));
    director()->touchBegan({420, 150});
    EXPECT_FLOAT_EQ(img->getScaleX(), 0.95f);
    // Scaling by 0.95 about the lower left corner would move the centre to (47.5, 19), a drift of
    // 2.5 and 1. The centre must stay put while pressed; the tolerance only absorbs float
    // rounding.
    const Vec2 pressed = img->convertToWorldSpace({50, 20});
    EXPECT_NEAR(pressed.x, 420, 1e-4);
    EXPECT_NEAR(pressed.y, 150, 1e-4);
    director()->touchEnded({420, 150});
    EXPECT_EQ(taps, 1);
    item->setEnabled(false);
    // With just one picture there is no disabled image to swap in, so the normal image itself is
    // tinted.
    EXPECT_EQ(img->getColor(), engine::Color3B(166, 166, 166));
    // A tap on the same spot that counted before must now leave the counter alone.
    tap(420, 150);
    EXPECT_EQ(taps, 1);
}

TEST_F(NodeHelpers, GeometryHelpers) {
    // Origin plus half the size: 10 + 100 / 2 = 60 and 20 + 40 / 2 = 40.
    EXPECT_EQ(getRectMidPos({10, 20, 100, 40}), Vec2(60, 40));
    engine::Node* a = engine::Node::create();
    a->setContentSize({100, 40});
    a->setPosition(200, 300);
    engine::Node* b = engine::Node::create();
    b->setPosition(50, 50);
    scene->addChild(a);
    scene->addChild(b);
    EXPECT_EQ(convertNodeCenterPosToAnotherNodeSpace(a, b), Vec2(200, 290));
}

// The last two arguments choose the ordering: false ties the listener to the node's place in the
// graph, true uses the number as a fixed priority. A positive fixed priority runs after the graph
// listeners, hence graph before fixed in the log.
TEST_F(NodeHelpers, TouchListenersTakeAFixedPriorityOrTheNodesPlaceInTheGraph) {
    std::vector<std::string> log;
    engine::Node* n = engine::Node::create();
    n->setContentSize({100, 100});
    scene->addChild(n);
    auto* graph = createSingleTouchListener(
        n,
        [&](engine::Touch*, engine::Event*) {
            // Returning true claims the touch, but the fixed listener still hears it, so the claim
            // does not swallow the touch for others.
            log.push_back("graph");
            return true;
        },
        nullptr, nullptr, nullptr, false, 0);
    auto* fixed = createSingleTouchListener(
        n,
        [&](engine::Touch*, engine::Event*) {
            log.push_back("fixed");
            return true;
        },
        nullptr, [&](engine::Touch*, engine::Event*) { log.push_back("ended"); }, nullptr, true, 100);
    EXPECT_EQ(graph->getAssociatedNode(), n);
    // The node is passed for a fixed listener too, but no association is made with it.
    EXPECT_EQ(fixed->getAssociatedNode(), nullptr);
    EXPECT_EQ(fixed->getFixedPriority(), 100);
    tap(10, 10);
    EXPECT_EQ(log, (std::vector<std::string>{"graph", "fixed", "ended"}));
    // Both callbacks hold references to the local log, so the listeners are removed while it still
    // exists. A null listener is accepted and ignored.
    destroySingleTouchListener(fixed, n);
    destroySingleTouchListener(graph, n);
    destroySingleTouchListener(nullptr, n);
    log.clear();
    tap(10, 10);
    EXPECT_TRUE(log.empty());
}

TEST_F(NodeHelpers, IsTouchInsideUsesTheBoxInTheParentsSpace) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(100, 100);
    scene->addChild(parent);
    engine::Sprite* s = createSprite(parent, "button.png", 0, Vec2(0.5f, 0.5f), Vec2(50, 50));
    // In the parent's space the sprite's box runs from (0, 30) to (100, 70). The touches become
    // (50, 50), the corner (100, 70) and (50, 71): the edge counts as inside, one unit above it
    // does not.
    engine::Touch* inside = engine::Touch::create(1, {150, 150});
    engine::Touch* edge = engine::Touch::create(2, {200, 170});
    engine::Touch* outside = engine::Touch::create(3, {150, 171});
    EXPECT_TRUE(isTouchInside(s, inside));
    EXPECT_TRUE(isTouchInside(s, edge));
    EXPECT_FALSE(isTouchInside(s, outside));
    EXPECT_FALSE(isTouchInside(nullptr, inside));
    EXPECT_FALSE(isTouchInside(s, nullptr));
    engine::Sprite* loose = createSprite(nullptr, "button.png", 0, Vec2(0, 0), Vec2(140, 140));
    EXPECT_TRUE(isTouchInside(loose, inside));  // no parent: world space
}

TEST_F(NodeHelpers, RecursiveCallVisitsDepthFirstInChildOrderAndSetsGlobalZ) {
    engine::Node* root = engine::Node::create();
    auto named = [](engine::Node* parent, const char* name, int z) {
        engine::Node* n = engine::Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    };
    root->setName("root");
    engine::Node* a = named(root, "a", 5);
    named(a, "a1", 0);
    // Added after a but with a lower z. It is still visited last, so the walk follows the order of
    // adding here and not the z order.
    named(root, "b", -1);
    std::vector<std::string> order;
    recursiveCallFunc(root, [&](engine::Node* n) { order.push_back(n->getName()); });
    EXPECT_EQ(order, (std::vector<std::string>{"root", "a", "a1", "b"}));
    setGlobalZRecursive(root, 6.0f);
    recursiveCallFunc(root, [](engine::Node* n) { EXPECT_EQ(n->getGlobalZOrder(), 6.0f); });
}

TEST_F(NodeHelpers, RecursiveCallSurvivesRemovingNodesOnTheWay) {
    engine::Node* root = engine::Node::create();
    scene->addChild(root);
    for (int i = 0; i < 3; ++i)
        root->addChild(engine::Node::create());
    int calls = 0;
    // The callback detaches each child while the walk is under way. Stepping through the live
    // child list would skip siblings as it shrinks; four calls, the root and three children, prove
    // that none is missed.
    recursiveCallFunc(root, [&](engine::Node* n) {
        ++calls;
        if (n != root)
            n->removeFromParent();
    });
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeHelpers, DelayedExecutionRunsOnceAfterTheDelayUnlessTheNodeStops) {
    engine::Node* n = engine::Node::create();
    scene->addChild(n);
    int calls = 0;
    // The action is already running on the node when it is returned, so a tag set afterwards is
    // enough to find it, or to stop it, later.
    engine::Action* a = delayedExecution(n, 0.5f, [&] { ++calls; });
    a->setTag(42);
    EXPECT_EQ(n->getActionByTag(42), a);
    // Half a second is 30 frames of 1/60 s: nothing may happen after 29, and the next one fires
    // the callback.
    frames(29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(60);
    EXPECT_EQ(calls, 1);
    delayedExecution(n, 0.5f, [&] { ++calls; });
    // The delay lives as an action on the node, so stopping the node's actions cancels the pending
    // call.
    n->stopAllActions();
    frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
