// Labels painted by the SDL backend at window scales other than 1 (and on HiDPI screens, where
// the pixels per point double): the ink stays inside the label's box, clear of its edges (a cut
// glyph reaches the edge), and about as wide, scaled, as at scale 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/Label.h"

namespace {

struct Ink {
    bool any = false;
    int left = 0, right = 0, bottom = 0, top = 0;  // output pixels, y up
};

struct LabelCase {
    const char* text;
    float size;
    engine::TextHAlignment align;
    engine::Vec2 anchor;
    engine::Vec2 pos;
};

// Status rows, the header's count and a title row, as the screens set them.
const LabelCase kLabels[] = {
    {"2026/12/26 12:34:56", 24, engine::TextHAlignment::RIGHT, {1, 0}, {620, 200}},
    {"18,446,744,073,709,551,615 匹", 28, engine::TextHAlignment::CENTER, {0.5f, 0.5f}, {320, 500}},
    {"ぽむた発生器のタップの回数", 24, engine::TextHAlignment::LEFT, {0, 0}, {20, 800}},
    {"1,234,567,890 回", 24, engine::TextHAlignment::RIGHT, {1, 0}, {620, 1000}},
};

class SdlTextFit : public ::testing::Test {
protected:
    void TearDown() override {
        engine::Director::getInstance()->end();
        engine::Director::getInstance()->setBackend(nullptr);
    }

    // Draws the label alone at `scale` and returns its box (design points) and its ink.
    Ink paint(const LabelCase& c, double scale, engine::Rect& box) {
        engine::Director* director = engine::Director::getInstance();
        director->end();
        director->setBackend(nullptr);  // one SDL at a time
        engine::SdlBackendConfig config;
        config.headless = true;
        config.audio = false;
        config.scale = scale;
        config.fallbackFont = apptest::testFont();
        std::string error;
        auto b = engine::SdlBackend::create(config, error);
        EXPECT_TRUE(b) << error;
        if (!b)
            return {};
        backend_ = b.get();
        backend_->setDrawingEnabled(true);
        director->setBackend(std::move(b));
        auto* scene = engine::Scene::create();
        auto* label = engine::Label::createWithTTF(c.text, apptest::testFont(), c.size, {}, c.align);
        label->setAnchorPoint(c.anchor);
        label->setPosition(c.pos);
        scene->addChild(label);
        director->runWithScene(scene);
        director->drawFrame();
        box = label->getBoundingBox();
        return inkAround(box, scale);
    }

    // Ink (bright pixels) in the box and a margin of 12 points around it, in output pixels.
    Ink inkAround(const engine::Rect& box, double scale) const {
        Ink ink;
        const float step = static_cast<float>(1.0 / scale);
        const float margin = 12;
        for (float y = box.getMinY() - margin; y < box.getMaxY() + margin; y += step) {
            for (float x = box.getMinX() - margin; x < box.getMaxX() + margin; x += step) {
                engine::Color4B c;
                if (!backend_->readPixel(x + step / 2, y + step / 2, c) || c.r + c.g + c.b < 200)
                    continue;
                const int px = static_cast<int>(std::floor(x * static_cast<float>(scale)));
                const int py = static_cast<int>(std::floor(y * static_cast<float>(scale)));
                if (!ink.any) {
                    ink = {true, px, px, py, py};
                } else {
                    ink.left = std::min(ink.left, px);
                    ink.right = std::max(ink.right, px);
                    ink.bottom = std::min(ink.bottom, py);
                    ink.top = std::max(ink.top, py);
                }
            }
        }
        return ink;
    }

    engine::SdlBackend* backend_ = nullptr;
};

TEST_F(SdlTextFit, PaintedTextFitsItsBoxAndKeepsEveryGlyphAtEachScale) {
    for (const LabelCase& c : kLabels) {
        engine::Rect box1;
        const Ink atOne = paint(c, 1.0, box1);
        ASSERT_TRUE(atOne.any) << c.text;
        const double widthAtOne = atOne.right - atOne.left + 1;
        // 2.38: the default window scale on a screen of two pixels per point.
        for (const double scale : {0.5, 0.88, 1.19, 2.0, 2.38}) {
            SCOPED_TRACE(std::string{c.text} + " at " + std::to_string(scale));
            engine::Rect box;
            const Ink ink = paint(c, scale, box);
            ASSERT_TRUE(ink.any);
            const auto s = static_cast<float>(scale);
            // A glyph painted past the box's edge is cut there: its ink reaches the edge pixel.
            EXPECT_GT(ink.left, std::floor(box.getMinX() * s));
            EXPECT_LT(ink.right, std::ceil(box.getMaxX() * s));
            EXPECT_GE(ink.bottom, std::floor(box.getMinY() * s) - 1);
            EXPECT_LE(ink.top, std::ceil(box.getMaxY() * s) + 1);
            // Nothing of the text is missing: at most a pixel size smaller than scaled.
            const double width = ink.right - ink.left + 1;
            EXPECT_GT(width / scale, widthAtOne * 0.9);
        }
    }
}

}  // namespace
