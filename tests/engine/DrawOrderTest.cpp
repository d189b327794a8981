/*
 * Builds small node trees under the fixture's scene, draws one frame through the null backend and
 * compares the recorded draw calls with what the tree should produce. The ordering tests go
 * through drawn(), which reduces the record to image names. The others read the calls themselves
 * for corners, colours, texture coordinates, text style and clip rectangles. In these quads,
 * corner 0 is lower left, 1 lower right, 2 upper left and 3 upper right.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

class DrawOrder : public enginetest::EngineTest {
protected:
    // The base SetUp comes first because it makes the backend and the scene the tests add to. The
    // images have to be on disk before a test creates a sprite from them, since a sprite takes its
    // 10 x 10 size from the file.
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* n : {"a.png", "b.png", "c.png", "d.png", "e.png"})
            image(n, 10, 10);
    }
    // The z given here is the local z, which ranks the sprite among the children of the same
    // parent.
    Sprite* sprite(Node* parent, const char* name, int z) {
        Sprite* s = Sprite::create(name);
        parent->addChild(s, z);
        return s;
    }
    // The image names of the quads drawn, in order.
    std::vector<std::string> drawn() {
        std::vector<std::string> out;
        for (const auto& c : draw()) {
            // Clip and text records are skipped, and so are quads with texture 0, which is what a
            // colour layer draws with. They have no image name to compare.
            if (c.kind != NullBackend::DrawCall::Kind::QUAD || !c.texture)
                continue;
            // The backend knows a texture by its path, so the directory is cut off to compare
            // plain file names. For a path without a slash, npos + 1 wraps to 0 and the whole name
            // is kept.
            const std::string p = backend->texturePath(c.texture);
            out.push_back(p.substr(p.find_last_of('/') + 1));
        }
        return out;
    }
};

TEST_F(DrawOrder, SiblingsDrawByLocalZThenInsertionOrder) {
    sprite(scene, "a.png", 1);
    sprite(scene, "b.png", 0);
    sprite(scene, "c.png", 1);
    sprite(scene, "d.png", -1);
    // The z values run -1, 0, 1, 1. The two sprites at 1 tie, and a.png was added before c.png.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"d.png", "b.png", "a.png", "c.png"}));
}

TEST_F(DrawOrder, ChangingTheLocalZMovesANodeBehindItsEqualsToTheFront) {
    Sprite* a = sprite(scene, "a.png", 0);
    sprite(scene, "b.png", 0);
    // The z goes up and comes back, so both sprites end at 0 as they began and the arrival order
    // alone decides the result.
    a->setLocalZOrder(1);
    a->setLocalZOrder(0);  // a z change re-queues it after the others of the same z
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b.png", "a.png"}));
}

TEST_F(DrawOrder, NegativeChildrenDrawBeforeTheirParent) {
    Sprite* parent = sprite(scene, "a.png", 0);
    // The parent's own quad sits between its negative children and the rest, so z -1 lands before
    // a.png and z 0 after it.
    sprite(parent, "b.png", -1);
    sprite(parent, "c.png", 0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b.png", "a.png", "c.png"}));
}

TEST_F(DrawOrder, GlobalZDrawsAboveTheTreeAndKeepsTreeOrderWithin) {
    // Local z 10 would put a.png last in plain tree order. The global values 1 and 2 outrank that:
    // d.png stays in the tree pass, a.png follows at 1, then b.png and c.png at 2 with the parent
    // ahead of its child.
    Sprite* a = sprite(scene, "a.png", 10);
    Sprite* b = sprite(scene, "b.png", 0);
    Sprite* c = sprite(b, "c.png", 0);
    sprite(scene, "d.png", 5);
    b->setGlobalZOrder(2);
    c->setGlobalZOrder(2);
    a->setGlobalZOrder(1);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"d.png", "a.png", "b.png", "c.png"}));
}

TEST_F(DrawOrder, HiddenSubtreesAndEmptySpritesDrawNothing) {
    Sprite* a = sprite(scene, "a.png", 0);
    sprite(a, "b.png", 0);
    scene->addChild(Sprite::create());
    // Only the parent is hidden. Its child b.png is still visible by its own flag and must drop
    // out with it.
    a->setVisible(false);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(DrawOrder, QuadsCarryTheWorldCornersAndTheDisplayedColour) {
    Sprite* parent = sprite(scene, "a.png", 0);
    parent->setPosition(100, 100);
    parent->setOpacity(128);
    parent->setColor({255, 0, 0});
    Sprite* child = sprite(parent, "b.png", 0);
    // With its anchor at the corner, the child's position is its lower-left corner: (95 + 10, 95 +
    // 0) = (105, 95). Scale 2 makes the 10 x 10 image 20 x 20, so the upper-right corner is (125,
    // 115).
    child->setAnchorPoint({0, 0});
    child->setPosition(10, 0);
    child->setScale(2);
    const auto& calls = draw();
    // ASSERT rather than EXPECT, so that a wrong count ends the test before calls[1] is indexed.
    ASSERT_EQ(calls.size(), 2u);
    const Quad& q = calls[1].quad;
    // The parent's lower-left corner is (95, 95).
    EXPECT_EQ(q.v[0].pos, Vec2(105, 95));
    EXPECT_EQ(q.v[3].pos, Vec2(125, 115));
    // The child set no colour or opacity of its own. White times the parent's red stays red, and
    // 255 x 128 / 255 gives 128.
    EXPECT_EQ(q.v[0].color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(q.v[0].u, 0);
    // The v coordinate is 1 at the lower edge, so it runs down the image while y runs up.
    EXPECT_EQ(q.v[0].v, 1);
}

TEST_F(DrawOrder, MirroredSpritesSwapTheirTextureCoordinates) {
    Sprite* s = sprite(scene, "a.png", 0);
    // The flip shows in the u coordinates: the lower-left corner now takes u 1 and the lower-right
    // one u 0.
    s->setFlippedX(true);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].quad.v[0].u, 1);
    EXPECT_EQ(calls[0].quad.v[1].u, 0);
}

TEST_F(DrawOrder, ColourLayersAndGradientsFillTheirRectangle) {
    LayerColor* c = LayerColor::create({10, 20, 30, 100}, 50, 40);
    scene->addChild(c);
    // The last argument is the direction the gradient runs in, here along x. The end colour has
    // alpha 0, so the fill also fades out towards the right.
    LayerGradient* g = LayerGradient::create({26, 25, 25, 192}, {203, 203, 203, 0}, {1, 0});
    g->setContentSize({145, 32});
    scene->addChild(g);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 2u);
    // A colour layer has no image, which the record shows as texture 0. Its upper-right corner at
    // (50, 40) equals its size because the layer sits at the origin.
    EXPECT_EQ(calls[0].texture, 0u);
    EXPECT_EQ(calls[0].quad.v[3].pos, Vec2(50, 40));
    EXPECT_EQ(calls[0].quad.v[0].color, Color4B(10, 20, 30, 100));
    // Running to the right: the left corners take the start colour, the right ones the end.
    EXPECT_EQ(calls[1].quad.v[0].color, Color4B(26, 25, 25, 192));
    EXPECT_EQ(calls[1].quad.v[2].color, Color4B(26, 25, 25, 192));
    EXPECT_EQ(calls[1].quad.v[1].color, Color4B(203, 203, 203, 0));
}

TEST_F(DrawOrder, LabelsDrawTheirTextWithTheirStyle) {
    Label* l = Label::createWithSystemFont("ぽむた", "HiraKakuPro-W6", 20);
    l->setColor({255, 255, 0});
    l->enableOutline({0, 0, 0, 255}, 2);
    scene->addChild(l);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, NullBackend::DrawCall::Kind::TEXT);
    EXPECT_EQ(calls[0].text, "ぽむた");
    EXPECT_EQ(calls[0].style.outline, 2);
    // The text colour travels in the quad's corners while the outline travels in the style. Alpha
    // is 255 because no opacity was set.
    EXPECT_EQ(calls[0].quad.v[0].color, Color4B(255, 255, 0, 255));
}

TEST_F(DrawOrder, ScrollViewContentIsClippedToTheView) {
    ScrollView* sv = ScrollView::create({100, 50});
    sv->setPosition(10, 20);
    scene->addChild(sv);
    sprite(sv->getContainer(), "a.png", 0);
    // At z 1 this sprite draws after the scroll view, so its quad must come after the clip has
    // been popped.
    sprite(scene, "b.png", 1);
    const auto& calls = draw();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, NullBackend::DrawCall::Kind::CLIP_PUSH);
    // The clip is the view's own rectangle in world space: its position (10, 20) with its size 100
    // x 50.
    EXPECT_EQ(calls[0].clip, Rect(10, 20, 100, 50));
    EXPECT_EQ(calls[1].kind, NullBackend::DrawCall::Kind::QUAD);
    EXPECT_EQ(calls[2].kind, NullBackend::DrawCall::Kind::CLIP_POP);
    EXPECT_EQ(calls[3].kind, NullBackend::DrawCall::Kind::QUAD);
}

}  // namespace
