// The window's input as the game sees it: SDL events pushed into a window of SDL's dummy video
// driver come out as design-point touches and game events.
#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include "AppTestSupport.h"

namespace {

using Kind = engine::DesktopEvent::Kind;

// A fresh backend and window are made for each test. Helpers put raw SDL events in SDL's queue,
// and events() then reads the whole queue back through pollEvent, so a test pushes first and
// checks the translated list afterwards.
class SdlWindowEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SdlBackendConfig config;
        config.scale = 0.5;  // 320 x 568
        config.fallbackFont = apptest::testFont();
        std::string error;
        backend_ = engine::SdlBackend::create(config, error);
        ASSERT_TRUE(backend_) << error;
        // Creating the window can leave events of its own in the queue; they are thrown away so
        // that a test sees just what it pushed.
        drain();
    }
    void drain() {
        engine::DesktopEvent e;
        while (backend_->pollEvent(e)) {
        }
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // The left button is reported as held on every motion, even after a release. A move
            // that must not count as a touch is therefore told apart by the presses and releases
            // the backend has seen, not by this field.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
    void key(SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    void window(Uint8 what) {
        // windowID stays 0 here, as in the other helpers, so the events are handled without naming
        // the backend's window.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    std::vector<engine::DesktopEvent> events() {
        std::vector<engine::DesktopEvent> out;
        engine::DesktopEvent e;
        // pollEvent must step over SDL events that mean nothing to the game and return false just
        // when the queue is empty; otherwise this loop would stop before later events.
        while (backend_->pollEvent(e))
            out.push_back(e);
        return out;
    }

    std::unique_ptr<engine::SdlBackend> backend_;
};

TEST_F(SdlWindowEventsTest, TheMouseIsATouchInDesignPointsWithYUp) {
    // At scale 0.5 a window pixel is two design points and y is turned over: (160, 284) gives x =
    // 160 / 0.5 = 320 and y = (568 - 284) / 0.5 = 568.
    mouse(SDL_MOUSEBUTTONDOWN, 160, 284);
    mouse(SDL_MOUSEMOTION, 0, 0);
    mouse(SDL_MOUSEBUTTONUP, 320, 568);
    mouse(SDL_MOUSEMOTION, 10, 10);  // no button held: not a touch
    const auto got = events();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, Kind::TouchBegan);
    EXPECT_EQ(got[0].pos, engine::Vec2(320, 568));
    EXPECT_EQ(got[1].kind, Kind::TouchMoved);
    EXPECT_EQ(got[1].pos, engine::Vec2(0, 1136));
    EXPECT_EQ(got[2].kind, Kind::TouchEnded);
    EXPECT_EQ(got[2].pos, engine::Vec2(640, 0));
}

TEST_F(SdlWindowEventsTest, AWiderWindowIsLetterboxedAndTheBarsTakeNoTouch) {
    SDL_Window* w = SDL_GetWindowFromID(1);
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 640, 568);  // twice as wide as the picture
    window(SDL_WINDOWEVENT_SIZE_CHANGED);
    // The picture keeps its 320 pixels in the middle of 640, leaving bars of 160 on each side. A
    // press at x = 100 falls on the left one and gives no event, while x = 480 gives (480 - 160) /
    // 0.5 = 640.
    mouse(SDL_MOUSEBUTTONDOWN, 100, 300);  // on the left bar
    mouse(SDL_MOUSEBUTTONDOWN, 320, 284);  // the middle of the picture
    mouse(SDL_MOUSEBUTTONUP, 480, 0);      // its top right corner
    std::vector<engine::DesktopEvent> touches;
    for (const auto& e : events()) {
        // Resizing may also ask for redraws; they are dropped here because their number is not
        // what is tested.
        if (e.kind != Kind::Redraw)
            touches.push_back(e);
    }
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].kind, Kind::TouchBegan);
    EXPECT_EQ(touches[0].pos, engine::Vec2(320, 568));
    EXPECT_EQ(touches[1].pos, engine::Vec2(640, 1136));
    const engine::WindowPlacement place = backend_->windowPlacement();
    EXPECT_DOUBLE_EQ(place.scale, 0.5);
}

// Eleven events go in and nine come out: the repeated M and Q have no counterpart in the expected
// list.
TEST_F(SdlWindowEventsTest, KeysAndWindowChangesBecomeGameEvents) {
    key(SDLK_ESCAPE);
    key(SDLK_m);
    key(SDLK_e);
    key(SDLK_m, true);  // held down: no second toggle
    key(SDLK_F12);
    key(SDLK_q);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_HIDDEN);
    window(SDL_WINDOWEVENT_SHOWN);
    window(SDL_WINDOWEVENT_CLOSE);
    std::vector<Kind> kinds;
    for (const auto& e : events())
        kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Back, Kind::ToggleMusic, Kind::ToggleEffects, Kind::Screenshot,
                                        Kind::Background, Kind::Foreground, Kind::Background,
                                        Kind::Foreground, Kind::Quit}));
}

// A player keeps the game open beside other work: clicking elsewhere is not leaving it.
TEST_F(SdlWindowEventsTest, FocusMovingToAnotherWindowIsNotAway) {
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_ENTER);
    window(SDL_WINDOWEVENT_LEAVE);
    EXPECT_TRUE(events().empty());
}

// The release that ends a press may happen where the window can't see it. Losing focus has to
// cancel the touch, while minimizing or hiding yields just Background; in both cases the next
// press must start a new touch.
TEST_F(SdlWindowEventsTest, LeavingMidPressForgetsTheHeldButtonSoTheNextPressIsATouch) {
    const struct {
        Uint8 leave, back;
        std::vector<Kind> want;
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST,
         SDL_WINDOWEVENT_FOCUS_GAINED,
         {Kind::TouchBegan, Kind::TouchCancelled, Kind::TouchBegan, Kind::TouchEnded}},
        {SDL_WINDOWEVENT_MINIMIZED,
         SDL_WINDOWEVENT_RESTORED,
         {Kind::TouchBegan, Kind::Background, Kind::Foreground, Kind::TouchBegan, Kind::TouchEnded}},
        {SDL_WINDOWEVENT_HIDDEN,
         SDL_WINDOWEVENT_SHOWN,
         {Kind::TouchBegan, Kind::Background, Kind::Foreground, Kind::TouchBegan, Kind::TouchEnded}},
    };
    // One backend serves all the cases, so each ends with a release to leave no button held for
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.leave));
        mouse(SDL_MOUSEBUTTONDOWN, 160, 284);
        window(c.leave);
        window(c.back);
        mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
        mouse(SDL_MOUSEBUTTONUP, 10, 10);
        std::vector<Kind> kinds;
        for (const auto& e : events())
            kinds.push_back(e.kind);
        EXPECT_EQ(kinds, c.want);
    }
}

TEST_F(SdlWindowEventsTest, TheWheelAndTheScrollingKeysComeWithThePointer) {
    SDL_WarpMouseInWindow(SDL_GetWindowFromID(1), 160, 142);  // design (320, 852)
    auto wheel = [](float y, bool flipped) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = static_cast<Sint32>(y);
        // The whole-number field loses fractions: 0.5 becomes 0 in y and survives just in
        // preciseY, which the expected amount of 0.5 depends on.
        e.wheel.preciseY = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    };
    // Warping the pointer may queue a motion event, which would come ahead of the expected list.
    drain();
    wheel(1, false);
    wheel(-2, false);
    wheel(1, true);  // "natural" scrolling reports the other way round
    wheel(0.5f, false);
    key(SDLK_UP);
    key(SDLK_DOWN, true);  // held: repeats, as on any page
    key(SDLK_PAGEUP);
    key(SDLK_PAGEDOWN);
    key(SDLK_HOME);
    key(SDLK_END);
    const auto got = events();
    const std::vector<Kind> kinds = {Kind::Wheel,    Kind::Wheel,  Kind::Wheel,    Kind::Wheel, Kind::LineUp,
                                     Kind::LineDown, Kind::PageUp, Kind::PageDown, Kind::Home,  Kind::End};
    ASSERT_EQ(got.size(), kinds.size());
    const float amounts[] = {1, -2, -1, 0.5f};
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, kinds[i]);
        EXPECT_EQ(got[i].pos, engine::Vec2(320, 852));
        if (i < 4) {
            EXPECT_FLOAT_EQ(got[i].amount, amounts[i]);
        }
    }
}

TEST_F(SdlWindowEventsTest, TheWindowDrawsEveryFrameAndCanCaptureOne) {
    EXPECT_TRUE(backend_->drawingEnabled());
    backend_->setDrawingEnabled(false);  // only headless runs may stop drawing
    EXPECT_TRUE(backend_->drawingEnabled());
    testsupport::TempDir dir;
    const std::string shot = dir.str() + "/window.png";
    backend_->captureNextFrame(shot);
    backend_->beginFrame();
    engine::Quad q;
    for (auto& v : q.v)
        v.color = {255, 0, 0, 255};
    // The corners go lower left, lower right, upper left, upper right in design points and cover
    // the whole picture.
    q.v[0].pos = {0, 0};
    q.v[1].pos = {640, 0};
    q.v[2].pos = {0, 1136};
    q.v[3].pos = {640, 1136};
    backend_->drawQuad(0, q);
    backend_->endFrame();
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 320);  // the window's pixels, not the design size
    EXPECT_EQ(s->h, 568);
    SDL_FreeSurface(s);
}

}  // namespace
