// Small scenes of the engine drawn offscreen through the SDL backend, checked at chosen pixels.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/LayerGradient.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

namespace {

using engine::Color4B;

// Holds one running scene on a headless stage. Points are in design units with y growing upwards,
// and (320, 568) is the middle of the 640 by 1136 area the tests use.
class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
        engine::Director::getInstance()->runFrame(1.0f / 60);
        // Switched on only after the first frame, so the pictures the tests look at come from
        // drawFrame.
        stage_.backend->setDrawingEnabled(true);
    }
    void TearDown() override { engine::Director::getInstance()->end(); }

    // Draws a new picture and reads one pixel. Call it after changing the scene, then use at() for
    // more pixels of the same picture; at() alone would read the old one.
    Color4B draw(float x, float y) {
        engine::Director::getInstance()->drawFrame();
        return at(x, y);
    }
    Color4B at(float x, float y) const {
        // A failed read marks the test as failed but still returns this starting colour.
        Color4B c{1, 2, 3, 4};
        EXPECT_TRUE(stage_.backend->readPixel(x, y, c));
        return c;
    }
    // A white square picture with a red top row band, so rotation and flips show.
    std::string squarePng() const {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xFFFFFFFF);
        // SDL counts rows from the top, so rows 0 to 19 are the upper edge of the picture.
        SDL_Rect top{0, 0, 100, 20};
        SDL_FillRect(s, &top, 0xFFFF0000);
        std::string path = stage_.data.str() + "/square.png";
        IMG_SavePNG(s, path.c_str());
        SDL_FreeSurface(s);
        return path;
    }

    apptest::HeadlessStage stage_;
    engine::Scene* scene_ = nullptr;
};

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 8) {
    // Each channel may differ by up to the tolerance: with 8, 136 passes for 128 and 137 does not.
    // Alpha is not compared.
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        return ::testing::AssertionFailure()
               << "got (" << int{got.r} << "," << int{got.g} << "," << int{got.b} << ") want (" << int{want.r}
               << "," << int{want.g} << "," << int{want.b} << ")";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(SceneRenderTest, ASpriteIsDrawnAtItsPositionScaleAndOpacity) {
    engine::Sprite* sprite = engine::Sprite::create(squarePng());
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(320, 568);  // anchored at its centre
    sprite->setScale(2);
    scene_->addChild(sprite);
    EXPECT_TRUE(near(draw(320, 568), {255, 255, 255, 255}));
    // At scale 2 the picture spans y 468 to 668 and its band the top 40 of that, so 658 is red.
    // The next point, x 430, is 10 past the right edge at 420.
    EXPECT_TRUE(near(at(320, 568 + 90), {255, 0, 0, 255}));  // the red band on top, scaled
    EXPECT_TRUE(near(at(320 + 110, 568), {0, 0, 0, 255}));
    // White at 128/255 over black gives about 128 in each channel.
    sprite->setOpacity(128);
    EXPECT_TRUE(near(draw(320, 568), {128, 128, 128, 255}));
}

TEST_F(SceneRenderTest, ARotatedSpriteTurnsClockwise) {
    engine::Sprite* sprite = engine::Sprite::create(squarePng());
    sprite->setPosition(320, 568);
    sprite->setRotation(90);
    scene_->addChild(sprite);
    // A quarter turn clockwise puts the red top band on the right.
    EXPECT_TRUE(near(draw(320 + 40, 568), {255, 0, 0, 255}));
    // The band now spans x 350 to 370. This point was red before the turn, and the next one would
    // be red after an anticlockwise turn.
    EXPECT_TRUE(near(at(320, 568 + 40), {255, 255, 255, 255}));
    EXPECT_TRUE(near(at(320 - 40, 568), {255, 255, 255, 255}));
}

TEST_F(SceneRenderTest, HigherZOrderIsDrawnAboveWhateverTheInsertionOrder) {
    // The higher layer is added first, so insertion order alone would leave red on top at (100,
    // 100). At (250, 250) there is only the red one.
    scene_->addChild(engine::LayerColor::create({0, 255, 0, 255}, 200, 200), 5);
    scene_->addChild(engine::LayerColor::create({255, 0, 0, 255}, 300, 300), 1);
    EXPECT_TRUE(near(draw(100, 100), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(250, 250), {255, 0, 0, 255}));
}

TEST_F(SceneRenderTest, TintAndGradientLayersColourThePicture) {
    engine::Sprite* sprite = engine::Sprite::create(squarePng());
    sprite->setPosition(100, 100);
    // The tint multiplies the picture's colours, so white turns into pure blue.
    sprite->setColor({0, 0, 255});
    scene_->addChild(sprite);
    auto* gradient = engine::LayerGradient::create({0, 0, 0, 255}, {255, 255, 255, 255});
    gradient->setContentSize({300, 1136});
    gradient->setPosition(340, 0);
    scene_->addChild(gradient);
    EXPECT_TRUE(near(draw(100, 100), {0, 0, 255, 255}));
    // The start colour is at the top.
    const Color4B top = at(490, 1100), middle = at(490, 568), bottom = at(490, 30);
    // Over 1136 points the red channel is near 8 at y 1100, 127 at 568 and 248 at 30, so each step
    // exceeds 100 with room to spare.
    EXPECT_LT(top.r + 100, middle.r + 0);
    EXPECT_LT(middle.r + 100, bottom.r + 0);
    EXPECT_TRUE(near(at(330, 568), {0, 0, 0, 255}));
}

TEST_F(SceneRenderTest, AScrollViewShowsItsContentOnlyInsideItsView) {
    auto* content = engine::LayerColor::create({255, 255, 0, 255}, 640, 2000);
    auto* scroll = engine::ScrollView::create({400, 300}, content);
    scroll->setPosition(100, 400);
    scene_->addChild(scroll);
    // The view covers x 100 to 500 and y 400 to 700. The content is larger both ways and has to be
    // cut; the four black points each lie 10 outside one edge.
    EXPECT_TRUE(near(draw(300, 550), {255, 255, 0, 255}));
    EXPECT_TRUE(near(at(300, 390), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(300, 710), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(90, 550), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(510, 550), {0, 0, 0, 255}));
}

TEST_F(SceneRenderTest, AJapaneseLabelHasInk) {
    engine::Label* label = engine::Label::createWithTTF("ぽむたを増やそう", apptest::testFont(), 40);
    label->setPosition(320, 568);
    label->setColor({255, 255, 255});
    scene_->addChild(label);
    engine::Director::getInstance()->drawFrame();
    const engine::Rect box = label->getWorldBoundingBox();
    // Eight full-width characters at size 40 come to roughly 320 across.
    EXPECT_GT(box.size.width, 250);
    int lit = 0;
    for (float y = box.getMinY(); y < box.getMaxY(); y += 2) {
        for (float x = box.getMinX(); x < box.getMaxX(); x += 2)
            lit += at(x, y).r > 128 ? 1 : 0;
    }
    // Sampling every second point both ways takes one sample per 4 square points. For a 320 by 40
    // box that is 3200 samples, of which between 160 and 1600 must be lit: an empty box falls
    // below, a filled one above.
    const int samples = static_cast<int>(box.size.width * box.size.height / 4);
    EXPECT_GT(lit, samples / 20);
    EXPECT_LT(lit, samples / 2);
}

}  // namespace
