// The window's frame loop with SDL's dummy video driver: player input pushed as SDL events reaches
// the game's scene through the loop, and leaving the window mid-press does not leave the game
// waiting for a release it never gets.
#include "app/DesktopLoop.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"

namespace {

class DesktopLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(data_.str());
        engine::SdlBackendConfig config;
        config.scale = 0.5;  // 320 x 568
        config.vsync = false;
        config.fallbackFont = apptest::testFont();
        std::string error;
        auto b = engine::SdlBackend::create(config, error);
        ASSERT_TRUE(b) << error;
        backend_ = b.get();
        engine::Director::getInstance()->setBackend(std::move(b));
        engine::DesktopEvent e;
        while (backend_->pollEvent(e)) {
        }
        scene_ = engine::Scene::create();
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            log_.emplace_back("began");
            return true;
        };
        listener->onTouchEnded = [this](engine::Touch*, engine::Event*) { log_.emplace_back("ended"); };
        listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
            log_.emplace_back("cancelled");
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        lifecycle_ = std::make_unique<apptest::SceneLifecycle>(scene_);
        lifecycle_->launch();
    }
    void TearDown() override {
        engine::Director::getInstance()->end();
        // Gone before the next test's backend starts SDL again (a later destructor would stop it).
        engine::Director::getInstance()->setBackend(nullptr);
    }

    static void push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) {
            e.window.event = windowEvent;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = 160;
            e.button.y = 284;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }

    static void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }

    int runFrames(int frames, const std::string& settingsPath = "") {
        app::DesktopLoop loop(*backend_, *lifecycle_, app::DesktopSettings{}, settingsPath, std::nullopt);
        loop.quitAfterFrames(frames);
        return loop.run();
    }

    testsupport::TempDir data_;
    engine::SdlBackend* backend_ = nullptr;
    engine::Scene* scene_ = nullptr;
    std::unique_ptr<apptest::SceneLifecycle> lifecycle_;
    std::vector<std::string> log_;
};

TEST_F(DesktopLoopTest, AClickIsATapOfTheScene) {
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(runFrames(2), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(DesktopLoopTest, LosingTheWindowMidPressCancelsTheTouchAndTheNextClickIsATap) {
    push(SDL_MOUSEBUTTONDOWN);
    // Really hidden and shown, so the renderer knows it too.
    SDL_HideWindow(SDL_GetWindowFromID(1));
    push(SDL_MOUSEBUTTONUP);  // released while away
    SDL_ShowWindow(SDL_GetWindowFromID(1));
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(runFrames(2), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
    EXPECT_EQ(lifecycle_->calls.size(), 4u);  // launch, background, foreground, and the close's background
}

TEST_F(DesktopLoopTest, FocusLostMidPressCancelsTheTouchButTheGameStaysInTheForeground) {
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_MOUSEBUTTONUP);  // released over another window
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(runFrames(2), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"began", "cancelled", "began", "ended"}));
    ASSERT_EQ(lifecycle_->calls.size(), 2u);  // launch, and only the close's background
    EXPECT_EQ(lifecycle_->calls[1].rfind("background", 0), 0u);
}

TEST_F(DesktopLoopTest, ClosingTheWindowMidPressCancelsTheTouchBeforeTheGameLeaves) {
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(runFrames(100), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"began", "cancelled"}));
    ASSERT_EQ(lifecycle_->calls.size(), 2u);
    EXPECT_EQ(lifecycle_->calls[1].rfind("background", 0), 0u);
}

TEST_F(DesktopLoopTest, TheMuteKeysAreRememberedWithTheWindowsPlacement) {
    const std::string path = data_.str() + "/config/pomuta/settings.ini";
    key(SDLK_m);
    key(SDLK_e);
    key(SDLK_e);
    EXPECT_EQ(runFrames(2, path), 0);
    const app::DesktopSettings saved = app::DesktopSettings::load(path);
    EXPECT_TRUE(saved.musicMuted);
    EXPECT_FALSE(saved.effectsMuted);
    ASSERT_TRUE(saved.scale.has_value());
    EXPECT_DOUBLE_EQ(*saved.scale, 0.5);
}

}  // namespace
