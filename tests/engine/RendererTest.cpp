// Redraw on change: with it on, a frame is drawn exactly when the picture differs from the last
// drawn one, whatever kind of change made it differ, and not when only the tree was busy.
#include "engine/Renderer.h"

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"

namespace {

// A backend whose own overlay (the window's notice) a test can change.
class OverlayBackend : public engine::NullBackend {
public:
    // Stays set until a test clears it; while true, every frame counts as changed.
    bool overlay = false;
    bool overlayChanged() override { return overlay; }
};

class RedrawOnChange : public enginetest::EngineTest {
protected:
    void SetUp() override {
        enginetest::EngineTest::SetUp();
        auto b = std::make_unique<OverlayBackend>();
        // Both raw pointers are taken before the move, as the director owns the backend from then
        // on. overlayBackend reaches the overlay flag, backend the frame count.
        overlayBackend = b.get();
        backend = b.get();
        director()->setBackend(std::move(b));
        image("a.png", 40, 40);
        image("b.png", 40, 40);
        sprite = engine::Sprite::create("a.png");
        sprite->setPosition({100, 100});
        scene->addChild(sprite);
        label = engine::Label::createWithSystemFont("123", "sans", 20);
        label->setPosition({300, 300});
        scene->addChild(label);
        layer = engine::LayerColor::create({0, 0, 255, 255}, 50, 50);
        scene->addChild(layer);
        hidden = engine::Sprite::create("b.png");
        hidden->setVisible(false);
        scene->addChild(hidden);
        director()->setRedrawOnlyWhenChanged(true);
        // The first frame in this mode is drawn and the second is not: every test starts with its
        // picture already on show, so a later draw comes from what the test itself does.
        ASSERT_TRUE(drawn());
        ASSERT_FALSE(drawn());
    }
    void TearDown() override {
        director()->setRedrawOnlyWhenChanged(false);
        enginetest::EngineTest::TearDown();
    }
    // Draws through the director and tells whether a frame came out. The returned flag is checked
    // against the backend's own frame count each time, so the two cannot drift apart unnoticed. It
    // reads `backend`, which a test that installs another backend must point at the new one first.
    bool drawn() {
        const int before = backend->framesDrawn();
        const bool said = director()->drawFrame();
        EXPECT_EQ(said, backend->framesDrawn() != before);
        return said;
    }

    OverlayBackend* overlayBackend = nullptr;
    engine::Sprite* sprite = nullptr;
    engine::Sprite* hidden = nullptr;
    engine::Label* label = nullptr;
    engine::LayerColor* layer = nullptr;
};

struct Change {
    const char* what;
    std::function<void()> apply;
};

TEST_F(RedrawOnChange, EveryKindOfVisibleChangeDrawsOneFrame) {
    // The changes pile up on one scene, so their order matters. The layer's opacity is changed
    // before the layer is removed, and the scene change comes after all that touch the first
    // scene's nodes; the two entries behind it use only the backend and the director.
    const std::vector<Change> changes = {
        {"position",
         [this] {
             sprite->setPosition({101, 100});
         }},
        {"scale", [this] { sprite->setScale(1.5f); }},
        {"rotation", [this] { sprite->setRotation(10); }},
        {"colour",
         [this] {
             sprite->setColor({255, 0, 0});
         }},
        {"opacity", [this] { layer->setOpacity(100); }},
        {"parent opacity",
         [this] {
             scene->setCascadeOpacityEnabled(true);
             scene->setOpacity(200);
         }},
        {"action step",
         [this] {
             sprite->runAction(engine::MoveBy::create(1, {60, 0}));
             // One step of the move shifts the sprite by a small part of the 60 points. It must
             // not use up the redraw itself, or the check that follows would find nothing left to
             // draw.
             frames(1);
         }},
        {"label text", [this] { label->setString("124"); }},
        {"label colour",
         [this] {
             label->setTextColor({0, 255, 0, 255});
         }},
        {"label alignment",
         [this] {
             label->setDimensions(200, 0);
             label->setAlignment(engine::TextHAlignment::RIGHT);
         }},
        {"texture", [this] { sprite->setTexture("b.png"); }},
        {"visibility", [this] { hidden->setVisible(true); }},
        {"draw order", [this] { scene->reorderChild(sprite, 10); }},
        {"global z-order", [this] { sprite->setGlobalZOrder(3); }},
        {"removed node", [this] { layer->removeFromParent(); }},
        {"added node", [this] { scene->addChild(engine::Sprite::create("a.png")); }},
        {"scene change",
         [this] {
             auto* next = engine::Scene::create();
             next->addChild(engine::Sprite::create("b.png"));
             director()->replaceScene(next);
             frames(1);
         }},
        {"notice", [this] { overlayBackend->overlay = true; }},
        {"asked for", [this] { director()->setNeedsRedraw(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_TRUE(drawn());
        // The flag would keep every further frame drawing, so it is cleared before the check that
        // the change cost one frame and no more.
        overlayBackend->overlay = false;
        EXPECT_FALSE(drawn());
    }
}

TEST_F(RedrawOnChange, ChangesThatLeaveThePictureAsItWasDrawNothing) {
    // Each case must leave the look that SetUp drew, as the next one starts from it.
    const std::vector<Change> sameLook = {
        {"nothing", [] {}},
        {"frames pass", [this] { frames(30); }},
        {"a delay runs",
         [this] {
             sprite->runAction(engine::DelayTime::create(1));
             frames(5);
         }},
        {"same position again",
         [this] {
             sprite->setPosition({100, 100});
         }},
        {"same text again", [this] { label->setString("123"); }},
        {"a hidden node moves",
         [this] {
             hidden->setPosition({500, 500});
         }},
        {"a moved node comes back",
         [this] {
             // No frame is drawn between the two calls, so what counts is the final position and
             // not that a setter ran.
             sprite->setPosition({200, 200});
             sprite->setPosition({100, 100});
         }},
    };
    for (const Change& c : sameLook) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_FALSE(drawn());
    }
}

TEST_F(RedrawOnChange, ANewBackendGetsAFrameAndOffMeansEveryFrameIsDrawn) {
    director()->setBackend(std::make_unique<engine::NullBackend>());
    // drawn() counts on this pointer, so it has to follow the director to the new backend; the
    // cast holds because a NullBackend was installed just above.
    backend = static_cast<engine::NullBackend*>(director()->getBackend());
    EXPECT_TRUE(drawn());
    EXPECT_FALSE(drawn());
    director()->setRedrawOnlyWhenChanged(false);
    EXPECT_TRUE(drawn());
    EXPECT_TRUE(drawn());
}

}  // namespace

namespace {

// A backend that calls the textures with ids 100 and up fully opaque.
class OpaqueBackend : public engine::NullBackend {
public:
    bool isOpaqueTexture(engine::TextureId id) const override { return id >= 100; }
};

// Corners run lower left, lower right, upper left, upper right. The texture's v is 1 at the bottom
// and 0 at the top, and all four corners share the one alpha.
engine::Quad rect(float x0, float y0, float x1, float y1, uint8_t alpha = 255) {
    engine::Quad q;
    const engine::Color4B c{255, 255, 255, alpha};
    q.v[0] = {{x0, y0}, 0, 1, c};
    q.v[1] = {{x1, y0}, 1, 1, c};
    q.v[2] = {{x0, y1}, 0, 0, c};
    q.v[3] = {{x1, y1}, 1, 0, c};
    return q;
}

// The textures of the quads that reached the backend, in order.
std::vector<engine::TextureId> sent(const std::function<void(engine::Renderer&)>& build) {
    OpaqueBackend backend;
    engine::Renderer renderer;
    renderer.clear();
    build(renderer);
    renderer.render(backend);
    std::vector<engine::TextureId> out;
    // Only quads are kept, so a case's list names pictures and no other kind of call.
    for (const auto& call : backend.frame()) {
        if (call.kind == engine::NullBackend::DrawCall::Kind::QUAD)
            out.push_back(call.texture);
    }
    return out;
}

using Ids = std::vector<engine::TextureId>;

TEST(HiddenByOpaque, WhatALaterOpaquePictureCoversWhollyIsNotSent) {
    // 1: the picture underneath; 100+: opaque; 2..99: translucent textures.
    const struct {
        const char* what;
        std::function<void(engine::Renderer&)> build;
        Ids want;
    } cases[] = {
        {"wholly under one opaque picture",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 200, 200));
             r.addQuad(0, 100, rect(0, 0, 640, 600));
         },
         {100}},
        {"under two opaque pictures side by side",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 500, 200));
             r.addQuad(0, 100, rect(0, 0, 300, 600));
             // The two meet at x = 300, so neither covers 100..500 alone but together they leave
             // no gap.
             r.addQuad(0, 101, rect(300, 0, 640, 600));
         },
         {100, 101}},
        {"a strip between them still shows",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 500, 200));
             // Ends at 299, leaving one point of the lower picture open up to x = 300.
             r.addQuad(0, 100, rect(0, 0, 299, 600));
             r.addQuad(0, 101, rect(300, 0, 640, 600));
         },
         {1, 100, 101}},
        {"only partly covered",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 700, 200));
             r.addQuad(0, 100, rect(0, 0, 640, 600));
         },
         {1, 100}},
        {"drawn above the opaque picture",
         [](engine::Renderer& r) {
             r.addQuad(0, 100, rect(0, 0, 640, 600));
             r.addQuad(0, 1, rect(100, 100, 200, 200));
         },
         {100, 1}},
        {"under a translucent texture",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 200, 200));
             r.addQuad(0, 2, rect(0, 0, 640, 600));
         },
         {1, 2}},
        {"under an opaque texture drawn faded",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 200, 200));
             // One step below 255 is enough to let the picture underneath through.
             r.addQuad(0, 100, rect(0, 0, 640, 600, 254));
         },
         {1, 100}},
        {"under a solid colour",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 200, 200));
             // Id 0 is not among the backend's opaque ids (100 and up), yet a quad with it covers
             // at full alpha: here it is a plain colour.
             r.addQuad(0, 0, rect(0, 0, 640, 600));
         },
         {0}},
        {"under a turned opaque picture",
         [](engine::Renderer& r) {
             // Lies well inside the bounds of the turned quad, so it is the shape and not the
             // extent that keeps it drawn.
             r.addQuad(0, 1, rect(300, 300, 310, 310));
             engine::Quad turned = rect(0, 0, 640, 600);
             std::swap(turned.v[0].pos, turned.v[1].pos);  // no longer an upright rectangle
             turned.v[0].pos.y += 1;
             r.addQuad(0, 100, turned);
         },
         {1, 100}},
        {"under a later global z-order",
         [](engine::Renderer& r) {
             // Added first but drawn last: z 1 comes after z 0 whatever the order of adding, so it
             // covers the quad below.
             r.addQuad(1, 100, rect(0, 0, 640, 600));
             r.addQuad(0, 1, rect(100, 100, 200, 200));
         },
         {100}},
        {"an opaque picture covers only inside its clip",
         [](engine::Renderer& r) {
             r.addQuad(0, 1, rect(100, 100, 200, 200));
             r.addQuad(0, 3, rect(100, 400, 200, 500));
             // The clip ends at y = 300. The first quad, up to 200, is hidden; the second, from
             // 400, stays, though the opaque quad itself reaches 1136.
             r.pushClip({0, 0, 640, 300});
             r.addQuad(0, 100, rect(0, 0, 640, 1136));
             r.popClip();
         },
         {3, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sent(c.build), c.want);
    }
}

}  // namespace
