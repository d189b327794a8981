// Where the window opens: the remembered size and place fitted to the screens there are now, so
// a window is never restored off-screen or taller than the screen (its title bar out of reach).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/backend/sdl/SdlBackend.h"

namespace {

using engine::ScreenArea;

// One saved window and the screens present, with the scale and place it should be given. A scale
// of 0 stands for nothing saved and an empty x or y for no remembered place.
struct Case {
    const char* what;
    double scale;
    std::optional<int> x, y;
    std::vector<ScreenArea> screens;
    double wantScale;
    bool wantPlaced;
    int wantX, wantY;
};

const ScreenArea kFullHd{0, 0, 1920, 1040};  // a 1080-line screen less a 40-pixel panel
// It touches the first screen at x = 1920. A 320-pixel window saved at x = 1800 has 120 pixels
// there and 200 here, so it is moved here, to 1920.
const ScreenArea kRightOfIt{1920, 0, 1280, 1024};

TEST(WindowPlacement, TheSavedSizeAndPlaceAreFittedToTheScreens) {
    // The picture is 1136 design points high and 48 pixels of screen height stay free: 992 / 1136
    // is about 0.873. Width is no limit, as 640 points then take about 559 pixels.
    const double fullHdLargest = (1040 - 48) / 1136.0;
    const double rightLargest = (1024 - 48) / 1136.0;
    // The minimum outweighs the fit: on a 200 x 300 screen 252 / 1136 is about 0.222, yet 0.25 is
    // wanted.
    const Case cases[] = {
        {"nothing saved: as large as fits, centred", 0, {}, {}, {kFullHd}, fullHdLargest, false, 0, 0},
        {"a window that fits stays as it was", 0.5, 100, 200, {kFullHd}, 0.5, true, 100, 200},
        {"scale 8 shrinks to the screen", 8, 100, 0, {kFullHd}, fullHdLargest, true, 100, 0},
        {"taller than the screen moves up to show the title bar",
         0.8,
         0,
         600,
         {kFullHd},
         0.8,
         true,
         0,
         1040 - 909 - 48},
        {"far right and below comes back into the corner",
         0.5,
         5000,
         5000,
         {kFullHd},
         0.5,
         true,
         1920 - 320,
         1040 - 568 - 48},
        {"above and left of the screen comes back to its corner",
         0.5,
         -2000,
         -50,
         {kFullHd},
         0.5,
         true,
         0,
         0},
        {"a screen that is gone: onto the one there is", 0.5, 2500, 100, {kFullHd}, 0.5, true, 1600, 100},
        {"on the second screen it stays there", 0.5, 2000, 100, {kFullHd, kRightOfIt}, 0.5, true, 2000, 100},
        {"too large for the second screen shrinks to it",
         1.0,
         2000,
         0,
         {kFullHd, kRightOfIt},
         rightLargest,
         true,
         2000,
         0},
        {"half over the edge goes to the screen holding more of it",
         0.5,
         1800,
         0,
         {kFullHd, kRightOfIt},
         0.5,
         true,
         1920,
         0},
        {"never smaller than the window's minimum", 0.5, 0, 0, {{0, 0, 200, 300}}, 0.25, true, 0, 0},
        {"no screen known: as asked", 2, 10, 20, {}, 2, true, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::FittedWindow fit = engine::fitWindowToScreens(c.scale, c.x, c.y, c.screens);
        EXPECT_NEAR(fit.scale, c.wantScale, 1e-9);
        EXPECT_EQ(fit.placed, c.wantPlaced);
        // Without a saved place the caller gets placed = false, and x and y are not checked.
        if (c.wantPlaced) {
            EXPECT_EQ(fit.x, c.wantX);
            EXPECT_EQ(fit.y, c.wantY);
        }
    }
}

}  // namespace
