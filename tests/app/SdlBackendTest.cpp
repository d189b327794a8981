// Offscreen pictures of the SDL backend, checked at chosen pixels with a tolerance.
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/backend/sdl/FontResolver.h"
#include "support/TempDir.h"

namespace {

using engine::Color4B;
using engine::Quad;

// Prefers the bundled font and falls back to a system sans-serif, so the text tests can also run
// without built assets. That is why they compare proportions rather than exact glyph sizes.
std::string testFont() {
    std::string bundled = std::string{POMUTA_TEST_ASSETS} + "fonts/yasashisa_gothic_bold_font.ttf";
    if (std::filesystem::exists(bundled))
        return bundled;
    return engine::FontResolver::findSystemFont("sans-serif");
}

// Builds an axis-aligned quad in design points with y upwards. The vertex order is bottom left,
// bottom right, top left, top right, and the gradient and diamond tests depend on it. The second
// texture coordinate is 1 at the bottom and 0 at the top, which keeps images upright.
Quad rectQuad(float x0, float y0, float x1, float y1, Color4B c) {
    Quad q;
    q.v[0] = {{x0, y0}, 0, 1, c};
    q.v[1] = {{x1, y0}, 1, 1, c};
    q.v[2] = {{x0, y1}, 0, 0, c};
    q.v[3] = {{x1, y1}, 1, 0, c};
    return q;
}

::testing::AssertionResult near(Color4B got, Color4B want, int tolerance = 6) {
    // Alpha is not compared; only the visible red, green and blue count.
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int{a} - int{b}) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        return ::testing::AssertionFailure()
               << "got (" << int{got.r} << "," << int{got.g} << "," << int{got.b} << ") want (" << int{want.r}
               << "," << int{want.g} << "," << int{want.b} << ")";
    }
    return ::testing::AssertionSuccess();
}

class SdlBackendTest : public ::testing::Test {
protected:
    // Each test gets a fresh headless backend. Drawing has to be switched on by hand, because a
    // headless backend starts with it off and readPixel would then fail. A failed ASSERT here
    // keeps the test body from running with a null backend_.
    void SetUp() override {
        engine::SdlBackendConfig config;
        config.headless = true;
        config.audio = true;
        config.fallbackFont = testFont();
        std::string error;
        backend_ = engine::SdlBackend::create(config, error);
        ASSERT_TRUE(backend_) << error;
        backend_->setDrawingEnabled(true);
    }

    Color4B at(float x, float y) {
        // Starts from an odd colour, so a failed read does not pass for black or another expected
        // colour.
        Color4B c{1, 2, 3, 4};
        EXPECT_TRUE(backend_->readPixel(x, y, c)) << x << "," << y;
        return c;
    }

    // Counts pixels brighter than the background inside a design rectangle.
    int ink(float x0, float y0, float x1, float y1) {
        int n = 0;
        // Takes one sample per design point, at its centre. The sum of the three channels ranges
        // from 0 to 765, so the limit of 120 leaves out the black background but counts partly
        // covered glyph edges in bright text.
        for (float y = y0; y < y1; y += 1) {
            for (float x = x0; x < x1; x += 1) {
                const Color4B c = at(x + 0.5f, y + 0.5f);
                if (c.r + c.g + c.b > 120)
                    ++n;
            }
        }
        return n;
    }

    std::string writePng(const char* name, int w, int h, uint32_t argb) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        // SDL_FillRect takes a raw pixel value; it can be given as 0xAARRGGBB only because the
        // surface is ARGB8888.
        SDL_FillRect(s, nullptr, argb);
        std::string path = dir_.str() + "/" + name;
        EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0);
        SDL_FreeSurface(s);
        return path;
    }

    // Declared before backend_, so it is destroyed after it and the files outlive the backend that
    // loaded them.
    testsupport::TempDir dir_;
    std::unique_ptr<engine::SdlBackend> backend_;
};

TEST_F(SdlBackendTest, AColourQuadFillsExactlyItsRectangleOnBlack) {
    backend_->beginFrame();
    backend_->drawQuad(0, rectQuad(100, 200, 300, 400, {255, 0, 0, 255}));
    backend_->endFrame();
    EXPECT_TRUE(near(at(200, 300), {255, 0, 0, 255}));
    // The probes lie one point inside and one point outside the edges, so a shift of a few pixels
    // would show.
    EXPECT_TRUE(near(at(101, 201), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(99, 300), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(200, 401), {0, 0, 0, 255}));
    // y grows upwards: the quad is in the lower part of the picture.
    EXPECT_TRUE(near(at(200, 1136 - 300), {0, 0, 0, 255}));
}

TEST_F(SdlBackendTest, OpacityBlendsOverWhatIsAlreadyThere) {
    backend_->beginFrame();
    backend_->drawQuad(0, rectQuad(0, 0, 640, 1136, {255, 255, 255, 255}));
    // Blue at alpha 128 over white leaves 255 * (1 - 128/255) = 127 of red and green, while blue
    // stays 255. The next quad has alpha 0 and must leave the white as it was.
    backend_->drawQuad(0, rectQuad(0, 0, 320, 568, {0, 0, 255, 128}));
    backend_->drawQuad(0, rectQuad(320, 568, 640, 1136, {0, 0, 255, 0}));
    backend_->endFrame();
    EXPECT_TRUE(near(at(100, 100), {127, 127, 255, 255}));
    EXPECT_TRUE(near(at(500, 1000), {255, 255, 255, 255}));
}

TEST_F(SdlBackendTest, LaterDrawsCoverEarlierOnes) {
    backend_->beginFrame();
    backend_->drawQuad(0, rectQuad(100, 100, 300, 300, {255, 0, 0, 255}));
    // The two squares overlap from 200 to 300 on both axes; the probe at (250, 250) lies there and
    // must show the later green.
    backend_->drawQuad(0, rectQuad(200, 200, 400, 400, {0, 255, 0, 255}));
    backend_->endFrame();
    EXPECT_TRUE(near(at(150, 150), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(250, 250), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(350, 350), {0, 255, 0, 255}));
}

TEST_F(SdlBackendTest, ARotatedQuadCoversItsDiamondOnly) {
    // A 200 x 200 square turned by 45 degrees about (320, 568).
    const float r = 141.42f;
    Quad q;
    const Color4B c{255, 255, 0, 255};
    // r is half the square's diagonal, 100 * sqrt(2). The usual corner order is kept while
    // turning: bottom left becomes the bottom tip, then right, left and top.
    q.v[0] = {{320, 568 - r}, 0, 1, c};
    q.v[1] = {{320 + r, 568}, 1, 1, c};
    q.v[2] = {{320 - r, 568}, 0, 0, c};
    q.v[3] = {{320, 568 + r}, 1, 0, c};
    backend_->beginFrame();
    backend_->drawQuad(0, q);
    backend_->endFrame();
    // A point is inside the diamond when its x and y distances from the centre add up to at most
    // 141.42. The last probe is 95 + 95 = 190 away, hence outside, although 95 is within the
    // unrotated half side of 100.
    EXPECT_TRUE(near(at(320, 568), c));
    EXPECT_TRUE(near(at(320, 568 + r - 8), c));
    EXPECT_TRUE(near(at(320 + r - 8, 568), c));
    // Inside the square's unrotated box but outside the diamond.
    EXPECT_TRUE(near(at(320 + 95, 568 + 95), {0, 0, 0, 255}));
}

TEST_F(SdlBackendTest, VertexColoursMakeAGradient) {
    Quad q = rectQuad(0, 0, 640, 1136, {0, 0, 0, 255});
    // Vertices 2 and 3 are the top corners, so the picture runs from black at the bottom to white
    // at the top. Halfway, at y 568 of 1136, it should be about 128.
    q.v[2].color = q.v[3].color = {255, 255, 255, 255};
    backend_->beginFrame();
    backend_->drawQuad(0, q);
    backend_->endFrame();
    const Color4B low = at(320, 50), mid = at(320, 568), high = at(320, 1086);
    EXPECT_LT(low.r, mid.r);
    EXPECT_LT(mid.r, high.r);
    EXPECT_TRUE(near(mid, {128, 128, 128, 255}, 12));
}

TEST_F(SdlBackendTest, TexturesAreTintedAndFadedByTheirVertexColour) {
    // A plain white image makes the result depend on the vertex colour alone.
    const std::string path = writePng("white.png", 8, 8, 0xFFFFFFFF);
    int w = 0, h = 0;
    const engine::TextureId t = backend_->loadTexture(path, w, h);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    backend_->beginFrame();
    backend_->drawQuad(t, rectQuad(0, 0, 100, 100, {0, 255, 0, 255}));
    backend_->drawQuad(0, rectQuad(200, 0, 300, 100, {255, 0, 0, 255}));
    // White at alpha 128 over red keeps red at 255 and lifts green and blue from 0 to about 127.
    backend_->drawQuad(t, rectQuad(200, 0, 300, 100, {255, 255, 255, 128}));
    backend_->endFrame();
    EXPECT_TRUE(near(at(50, 50), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(250, 50), {255, 127, 127, 255}, 8));
}

TEST_F(SdlBackendTest, AnImageThatIsNotThereGivesNoTexture) {
    // The -1 values show that a failed load leaves the size untouched.
    int w = -1, h = -1;
    EXPECT_EQ(backend_->loadTexture(dir_.str() + "/missing.png", w, h), 0u);
    EXPECT_EQ(w, -1);
    backend_->beginFrame();
    backend_->drawQuad(0, rectQuad(0, 0, 10, 10, {255, 255, 255, 255}));
    // An id that was not handed out must paint nothing, not fall back to a plain coloured quad.
    // The probe lies outside the small white quad, so only this draw could colour it.
    backend_->drawQuad(12345, rectQuad(0, 0, 640, 1136, {255, 0, 0, 255}));
    backend_->endFrame();
    EXPECT_TRUE(near(at(320, 568), {0, 0, 0, 255}));
}

TEST_F(SdlBackendTest, ClipsLimitDrawingAndNestedClipsIntersect) {
    backend_->beginFrame();
    backend_->pushClip({100, 100, 200, 200});
    backend_->drawQuad(0, rectQuad(0, 0, 640, 1136, {255, 0, 0, 255}));
    // Clips are given as x, y, width, height. The outer one spans 100 to 300 and this one 250 to
    // 450, so green may appear only from 250 to 300.
    backend_->pushClip({250, 250, 200, 200});
    backend_->drawQuad(0, rectQuad(0, 0, 640, 1136, {0, 255, 0, 255}));
    backend_->popClip();
    backend_->popClip();
    backend_->drawQuad(0, rectQuad(500, 900, 600, 1000, {0, 0, 255, 255}));
    backend_->endFrame();
    EXPECT_TRUE(near(at(150, 150), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(275, 275), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(350, 350), {0, 0, 0, 255}));  // inside the inner clip, outside the outer
    EXPECT_TRUE(near(at(50, 50), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(550, 950), {0, 0, 255, 255}));  // after the pops nothing clips
}

TEST_F(SdlBackendTest, AnEmptyClipDrawsNothing) {
    backend_->beginFrame();
    // A clip of zero size must hide everything; treating it as "no clip" would paint the whole
    // picture red.
    backend_->pushClip({100, 100, 0, 0});
    backend_->drawQuad(0, rectQuad(0, 0, 640, 1136, {255, 0, 0, 255}));
    backend_->popClip();
    backend_->endFrame();
    EXPECT_TRUE(near(at(100, 100), {0, 0, 0, 255}));
    EXPECT_TRUE(near(at(320, 568), {0, 0, 0, 255}));
}

TEST_F(SdlBackendTest, AJapaneseLabelHasInkInItsColour) {
    engine::TextStyle style;
    style.font = testFont();
    style.ttf = true;
    style.size = 48;
    const engine::Size box = backend_->measureText("ぽむた", style);
    // Three full-width characters at size 48 would be about 144 wide; the limits of 120 and 43.2
    // leave room for differences between fonts.
    EXPECT_GT(box.width, 48 * 2.5);
    EXPECT_GT(box.height, 48 * 0.9);
    backend_->beginFrame();
    backend_->drawText("ぽむた", style,
                       rectQuad(100, 500, 100 + box.width, 500 + box.height, {255, 255, 0, 255}));
    backend_->endFrame();
    const int painted = ink(100, 500, 100 + box.width, 500 + box.height);
    // The lower bound catches missing text and the upper one a solid block. The strip starting 2
    // points right of the box must hold no ink at all.
    EXPECT_GT(painted, static_cast<int>(box.width * box.height * 0.08));
    EXPECT_LT(painted, static_cast<int>(box.width * box.height * 0.8));
    EXPECT_EQ(ink(100 + box.width + 2, 500, 100 + box.width + 40, 500 + box.height), 0);
}

TEST_F(SdlBackendTest, JapaneseCharactersHaveTheirOwnGlyphsNotBoxes) {
    // A font without the characters paints the same empty box for each; real glyphs differ.
    engine::TextStyle style;
    style.font = testFont();
    style.ttf = true;
    style.size = 40;
    const char* texts[] = {"ぽ", "む", "た", "勇"};
    std::vector<std::vector<bool>> pictures;
    backend_->beginFrame();
    for (int i = 0; i < 4; ++i) {
        // Each character gets a cell of its own, 40 wide and 50 high, starting at x 40, 160, 280
        // and 400, so glyphs cannot run into each other.
        backend_->drawText(texts[i], style,
                           rectQuad(40 + 120.0f * static_cast<float>(i), 600,
                                    80 + 120.0f * static_cast<float>(i), 640 + 10, {255, 255, 255, 255}));
    }
    backend_->endFrame();
    for (int i = 0; i < 4; ++i) {
        std::vector<bool> pic;
        // Sampling every second point gives 25 rows of 20, thus 500 flags per character. Positions
        // are relative to the cell, which makes the four pictures directly comparable.
        for (float y = 600; y < 650; y += 2) {
            for (float x = 0; x < 40; x += 2) {
                const Color4B c = at(40 + 120.0f * static_cast<float>(i) + x + 0.5f, y + 0.5f);
                pic.push_back(c.r > 100);
            }
        }
        pictures.push_back(pic);
    }
    for (int i = 0; i < 4; ++i) {
        // Compares each pair once; a single equal pair is enough to fail.
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(pictures[static_cast<size_t>(i)], pictures[static_cast<size_t>(j)]) << i << j;
    }
}

TEST_F(SdlBackendTest, TextWrapsAtTheWidthAndAtLineBreaks) {
    engine::TextStyle style;
    style.font = testFont();
    style.ttf = true;
    style.size = 24;
    // The height of one line serves as the unit, so the checks hold for whichever font testFont()
    // found.
    const float oneLine = backend_->measureText("あ", style).height;
    EXPECT_NEAR(backend_->measureText("あ\nい", style).height, 2 * oneLine, 1);
    style.width = 100;
    // At size 24 about four full-width characters fit into 100 points, so these 15 need about four
    // lines; three are demanded. A set width is returned as the box width even if the lines are
    // shorter.
    const engine::Size wrapped = backend_->measureText("あいうえおかきくけこさしすせそ", style);
    EXPECT_EQ(wrapped.width, 100);
    EXPECT_GE(wrapped.height, 3 * oneLine - 1);
    style.width = 0;
    // A set height likewise replaces the measured one, here for a text of a single line.
    style.height = 300;
    EXPECT_EQ(backend_->measureText("あ", style).height, 300);
}

TEST_F(SdlBackendTest, SystemFontNamesFallBackToAJapaneseFont) {
    engine::TextStyle style;
    // A system font name instead of a file, with ttf off, takes the path through the configured
    // fallback font.
    style.font = "HiraKakuPro-W6";
    style.ttf = false;
    style.size = 30;
    const engine::Size box = backend_->measureText("ぽむた", style);
    backend_->beginFrame();
    backend_->drawText("ぽむた", style,
                       rectQuad(50, 50, 50 + box.width, 50 + box.height, {255, 255, 255, 255}));
    backend_->endFrame();
    EXPECT_GT(ink(50, 50, 50 + box.width, 50 + box.height), 100);
}

// The game sets system-font labels beside the bundled proportional face: a face whose Latin
// letters all share one width would read as a second, typewriter-like font.
TEST_F(SdlBackendTest, SystemFontLabelsAreSetInAProportionalFace) {
    for (const bool ttf : {false, true}) {
        SCOPED_TRACE(ttf ? "bundled" : "system");
        engine::TextStyle style;
        style.font = ttf ? testFont() : "HiraKakuPro-W6";
        style.ttf = ttf;
        style.size = 24;
        // In a fixed-width face both strings of eight letters would be equally wide and the factor
        // 1.5 would make this fail.
        EXPECT_LT(backend_->measureText("iiiiiiii", style).width * 1.5f,
                  backend_->measureText("MMMMMMMM", style).width);
    }
}

TEST_F(SdlBackendTest, AScreenshotIsThePictureAsAPng) {
    backend_->beginFrame();
    backend_->drawQuad(0, rectQuad(0, 0, 320, 1136, {0, 0, 255, 255}));
    backend_->endFrame();
    const std::string path = dir_.str() + "/shot.png";
    ASSERT_TRUE(backend_->saveScreenshot(path));
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    // At the default scale one design point is one pixel, so the image has the full design size.
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 1136);
    SDL_FreeSurface(s);
    // The missing folders are not created; the save reports failure by returning false.
    EXPECT_FALSE(backend_->saveScreenshot(dir_.str() + "/no/such/folder/shot.png"));
}

// Uses no fixture, because SetUp would switch drawing on. The frame calls must still be harmless
// while drawing is off, but leave no picture to read or save.
TEST(SdlBackendHeadless, DrawsNothingUntilAskedSoNoScreenshotExists) {
    engine::SdlBackendConfig config;
    config.headless = true;
    config.audio = false;
    config.fallbackFont = testFont();
    std::string error;
    auto backend = engine::SdlBackend::create(config, error);
    ASSERT_TRUE(backend) << error;
    EXPECT_FALSE(backend->drawingEnabled());
    backend->beginFrame();
    backend->drawQuad(0, rectQuad(0, 0, 640, 1136, {255, 0, 0, 255}));
    backend->endFrame();
    Color4B c;
    EXPECT_FALSE(backend->readPixel(10, 10, c));
    testsupport::TempDir dir;
    EXPECT_FALSE(backend->saveScreenshot(dir.str() + "/shot.png"));
}

TEST(SdlBackendWindow, WithoutADisplayTheWindowFailsWithAMessageInsteadOfRunningUnseen) {
    // Remembers only the variables that were set, so the others stay unset after the test.
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* v = std::getenv(name))
            saved.emplace_back(name, v);
        unsetenv(name);
    }
    // A driver chosen earlier through the hint would otherwise still apply with the environment
    // cleared.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    engine::SdlBackendConfig config;
    config.scale = 0.5;
    config.fallbackFont = testFont();
    std::string error;
    auto backend = engine::SdlBackend::create(config, error);
    // Copied into a string before the backend goes away, since the current driver can no longer be
    // asked for once video is shut down. It stays empty when creation failed, which is the
    // expected outcome.
    const std::string driver = backend && SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    backend.reset();
    // The environment is restored before the skip and the checks, so later tests get it back
    // however this one ends.
    for (const auto& [name, value] : saved)
        setenv(name.c_str(), value.c_str(), 1);
    if (!driver.empty() && driver != "offscreen" && driver != "dummy")
        GTEST_SKIP() << "this machine has a display device (" << driver << ")";
    EXPECT_FALSE(driver == "offscreen" || driver == "dummy") << "a window nobody sees was opened";
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

TEST_F(SdlBackendTest, MissingOrBrokenSoundsPlaySilenceAndAreLoggedOnce) {
    const std::string broken = dir_.str() + "/broken.mp3";
    FILE* f = std::fopen(broken.c_str(), "wb");
    std::fputs("not a sound", f);
    std::fclose(f);
    ::testing::internal::CaptureStderr();
    // Three rounds make six attempts on the same file, yet only two log lines are expected.
    for (int i = 0; i < 3; ++i) {
        backend_->playMusic(broken, true);
        backend_->playEffect(static_cast<unsigned>(i + 1), broken, false, 1, 0, 1);
    }
    // Nothing could be started, so these calls must cope with having no music and no effect.
    backend_->pauseMusic();
    backend_->resumeMusic();
    backend_->stopEffect(1);
    backend_->stopMusic();
    const std::string log = ::testing::internal::GetCapturedStderr();
    size_t count = 0;
    // Searches on from one past the last match, so each message is counted once.
    for (size_t at = log.find("cannot play " + broken); at != std::string::npos;
         at = log.find("cannot play " + broken, at + 1)) {
        ++count;
    }
    ASSERT_TRUE(backend_->audioAvailable());  // the dummy driver always opens
    EXPECT_EQ(count, 2u) << log;              // once as music, once as an effect
}

}  // namespace
