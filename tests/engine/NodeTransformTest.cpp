/*
 * Checks the mapping between a node's own space, its parent's space and the world, along with
 * bounding boxes and inherited colour. The position says where the anchor point lands in the
 * parent, and scale and rotation act about that anchor. The y axis points up and positive angles
 * turn clockwise. Mappings are also run backwards, so the inverse is held to the same numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/Layer.h"
#include "engine/Node.h"

using engine::Node;
using engine::Vec2;

namespace {

class NodeTransform : public enginetest::EngineTest {};

// One row of the table below. The anchor is a fraction of the size and the rotation is in degrees.
struct TransformCase {
    const char* what;
    Vec2 position, anchor;
    engine::Size size;
    float sx, sy, rotation;
    Vec2 local;     // a point in the node
    Vec2 expected;  // the same point in the parent
};

TEST_F(NodeTransform, MapsLocalPointsIntoTheParentUnderAnchorScaleAndRotation) {
    // In the row with scale 2 and 3, the anchor lies at (5, 10), so the local origin is (-5, -10)
    // from it. Scaled, that is (-10, -30), and adding the position gives (90, 20). In the row that
    // rotates about the anchor, (20, 10) is (10, 0) from it, turns to (0, -10) and lands at (50,
    // 40).
    const TransformCase cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {3, 4}},
        {"position", {100, 50}, {0, 0}, {10, 10}, 1, 1, 0, {3, 4}, {103, 54}},
        {"anchor in the middle", {100, 50}, {0.5f, 0.5f}, {10, 20}, 1, 1, 0, {0, 0}, {95, 40}},
        {"scale about the anchor", {100, 50}, {0.5f, 0.5f}, {10, 20}, 2, 3, 0, {0, 0}, {90, 20}},
        {"clockwise rotation", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, {1, 0}, {0, -1}},
        {"rotation about the anchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, 1, 1, 90, {20, 10}, {50, 40}},
        {"mirrored by a negative scale", {50, 0}, {0, 0}, {10, 10}, -1, 1, 0, {10, 0}, {40, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rotation);
        const Vec2 p = n->getNodeToParentTransform().apply(c.local);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4);
        // The computed point goes back through the inverse, so this checks that the two transforms
        // undo each other.
        const Vec2 back = n->getParentToNodeTransform().apply(p);
        EXPECT_NEAR(back.x, c.local.x, 1e-4);
        EXPECT_NEAR(back.y, c.local.y, 1e-4);
    }
}

TEST_F(NodeTransform, ConvertsBetweenWorldAndNestedNodeSpace) {
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setContentSize({10, 10});
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(10, 10);
    inner->setRotation(180);
    outer->addChild(inner);
    scene->addChild(outer);

    // The corner is (5, 5) from the anchor and the half turn makes that (-5, -5), so it lies at
    // (5, 5) in the outer node. Scale 2 and the outer position bring it to (110, 210).
    const Vec2 w = inner->convertToWorldSpace({10, 10});  // corner opposite the origin
    EXPECT_NEAR(w.x, 100 + 2 * (10 - 5), 1e-4);
    EXPECT_NEAR(w.y, 200 + 2 * (10 - 5), 1e-4);
    const Vec2 n = inner->convertToNodeSpace(w);
    EXPECT_NEAR(n.x, 10, 1e-4);
    EXPECT_NEAR(n.y, 10, 1e-4);
    // The AR variant measures from the anchor point instead of the lower-left corner. (5, 5) is
    // the anchor of this 10 x 10 node, so the result is zero.
    const Vec2 ar = inner->convertToNodeSpaceAR(inner->convertToWorldSpace({5, 5}));
    EXPECT_NEAR(ar.x, 0, 1e-4);
    EXPECT_NEAR(ar.y, 0, 1e-4);

    // In the outer node the inner one covers 5 to 15 on both axes, which scale 2 turns into a box
    // 20 wide starting at (110, 210).
    const engine::Rect box = inner->getWorldBoundingBox();
    EXPECT_NEAR(box.origin.x, 110, 1e-4);
    EXPECT_NEAR(box.origin.y, 210, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
}

TEST_F(NodeTransform, BoundingBoxOfARotatedNodeIsTheBoxAroundIt) {
    Node* n = Node::create();
    n->setContentSize({20, 10});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(0, 0);
    n->setRotation(90);
    const engine::Rect b = n->getBoundingBox();
    // The quarter turn swaps width and height, and the box stays centred on the anchor at x 0.
    EXPECT_NEAR(b.size.width, 10, 1e-4);
    EXPECT_NEAR(b.size.height, 20, 1e-4);
    EXPECT_NEAR(b.getMidX(), 0, 1e-4);
}

TEST_F(NodeTransform, LayersIgnoreTheirAnchorForThePositionButScaleAboutIt) {
    engine::Layer* layer = engine::Layer::create();
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getContentSize(), engine::Size(640, 1136));
    // The layer's lower-left corner lands right on its position. An ordinary node would first be
    // shifted by its anchor.
    Vec2 p = layer->convertToWorldSpace({0, 0});
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 20, 1e-4);
    layer->setScale(0.5f);
    // The scale still works about the middle of the 640 x 1136 layer, so (320, 568) stays at (10 +
    // 320, 20 + 568).
    p = layer->convertToWorldSpace({320, 568});  // the centre does not move
    EXPECT_NEAR(p.x, 330, 1e-3);
    EXPECT_NEAR(p.y, 588, 1e-3);
}

TEST_F(NodeTransform, OpacityAndColourCascadeToChildren) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor({255, 0, 128});
    // 128 x 128 / 255 is about 64. The colour works the same way per channel, and the child's own
    // white leaves the parent's values unchanged.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 128));
    // Switching the cascade off takes effect on the existing child at once, which then shows its
    // own 128 again.
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

}  // namespace
