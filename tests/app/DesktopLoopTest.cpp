// The window's frame loop with SDL's dummy video driver: player input pushed as SDL events reaches
// the game's scene through the loop, and leaving the window mid-press does not leave the game
// waiting for a release it never gets.
#include "app/DesktopLoop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "AppTestSupport.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/ScrollView.h"

namespace {

// Tests queue their SDL events first and then call runFrames(), which lets a loop take them from
// the queue. What reaches the scene is read from log_, in order of arrival, and what reaches the
// program's lifecycle from lifecycle_->calls.
class DesktopLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(data_.str());
        engine::SdlBackendConfig config;
        // The design is 640 x 1136 points, so half of it gives the size noted here.
        config.scale = 0.5;  // 320 x 568
        config.vsync = false;
        config.fallbackFont = apptest::testFont();
        std::string error;
        auto b = engine::SdlBackend::create(config, error);
        ASSERT_TRUE(b) << error;
        // The Director takes ownership on the next line; this raw pointer stays good until
        // TearDown sets the backend to null.
        backend_ = b.get();
        engine::Director::getInstance()->setBackend(std::move(b));
        engine::DesktopEvent e;
        // Opening the window may queue events of its own. They are drained here, so that a test's
        // loop starts with the events the test pushes.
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
        // Records "launch" as the first call, so the counts in the tests include it before the
        // loop has run.
        lifecycle_->launch();
    }
    void TearDown() override {
        engine::Director::getInstance()->end();
        // Gone before the next test's backend starts SDL again (a later destructor would stop it).
        engine::Director::getInstance()->setBackend(nullptr);
    }

    // Queues a window event, or else a left mouse button event at (160, 284), the middle of the
    // 320 x 568 window. SDL_Event is a union, so just the member that belongs to the type is
    // filled in.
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
        // SDL copies the event into its queue, so the local one may go out of scope.
        SDL_PushEvent(&e);
    }

    static void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
    }

    // Builds a new loop with default settings on each call, while the backend, the scene and the
    // lifecycle carry over from one call to the next. The frame limit makes run() return without a
    // close event.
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
    // Hiding and showing make SDL queue the window events itself, so their place among the pushed
    // ones counts: press, hidden, release, shown, then a full click.
    SDL_ShowWindow(SDL_GetWindowFromID(1));
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_MOUSEBUTTONUP);
    EXPECT_EQ(runFrames(2), 0);
    // The first press gives "began" and the hiding "cancelled"; the release that comes while
    // hidden adds nothing, and the last click gives "began" and "ended".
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
    // Just the start is compared, because the game's clock follows the "@".
    EXPECT_EQ(lifecycle_->calls[1].rfind("background", 0), 0u);
}

TEST_F(DesktopLoopTest, ClosingTheWindowMidPressCancelsTheTouchBeforeTheGameLeaves) {
    // No release is pushed, so the touch can end only through the closing of the window.
    push(SDL_MOUSEBUTTONDOWN);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(runFrames(100), 0);
    EXPECT_EQ(log_, (std::vector<std::string>{"began", "cancelled"}));
    ASSERT_EQ(lifecycle_->calls.size(), 2u);
    EXPECT_EQ(lifecycle_->calls[1].rfind("background", 0), 0u);
}

// Bright pixels of a PNG in a band of rows (fractions of its height, from the top).
int brightPixels(const std::string& png, double fromRow, double toRow, int above = 200) {
    // A picture that cannot be read gives -1, which fails both the "equals 0" and the "more than
    // 20" checks of the caller.
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw)
        return -1;
    // One known layout of 32 bits a pixel, whatever the PNG held, so that the shift below finds
    // the green channel.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    int n = 0;
    // The end row is left out. In a picture 568 rows high, the fractions 90/1136 and 210/1136 give
    // about rows 45 to 105.
    for (int y = static_cast<int>(s->h * fromRow); y < static_cast<int>(s->h * toRow); ++y) {
        // The pitch is the length of a row in bytes and may include padding, so the step is made
        // on a byte pointer before the cast to pixels.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        // Green stands for brightness, which is enough for white on black: white has 255 there and
        // black 0.
        for (int x = 0; x < s->w; ++x)
            n += static_cast<int>((row[x] >> 8) & 0xFF) > above ? 1 : 0;
    }
    SDL_FreeSurface(s);
    return n;
}

TEST_F(DesktopLoopTest, F12WritesIntoThePicturesFolderAndSaysSoAndTheTitleNamesTheKeys) {
    testsupport::TempDir pictures;
    const char* old = std::getenv("XDG_PICTURES_DIR");
    // Copied, because setenv may invalidate the text that getenv points to. The pointer itself is
    // tested later just for null, which tells an unset variable from an empty one.
    const std::string kept = old ? old : "";
    setenv("XDG_PICTURES_DIR", pictures.str().c_str(), 1);
    auto shots = [&] {
        std::vector<std::string> out;
        for (const auto& f : std::filesystem::directory_iterator(pictures.str()))
            out.push_back(f.path().string());
        // In the order taken: "-2" comes after the plain name.
        std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
            // Shorter names come first. Plain text order would put "-2" ahead of the name without
            // it, since '-' sorts before the '.' of the extension. Names of equal length fall back
            // to text order.
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        return out;
    };
    key(SDLK_F12);
    EXPECT_EQ(runFrames(3), 0);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_EQ(std::filesystem::path(shots()[0]).filename().string().rfind("pomuta-", 0), 0u);
    key(SDLK_F12);  // this one shows the notice of the first
    // This is a second loop over the same backend, so the notice has to outlast the loop that took
    // the first picture.
    EXPECT_EQ(runFrames(3), 0);
    const auto both = shots();
    ASSERT_EQ(both.size(), 2u);  // a second in the same second gets a name of its own
    // The scene is black: the notice (upper part) is white text on a dark band.
    const double noticeFrom = (150.0 - 60) / 1136, noticeTo = (150.0 + 60) / 1136;
    // The first picture must not contain its own notice, so the notice may be drawn only after the
    // frame has been captured.
    EXPECT_EQ(brightPixels(both[0], noticeFrom, noticeTo), 0);
    EXPECT_GT(brightPixels(both[1], noticeFrom, noticeTo), 20);
    // The keys along the lower edge of the first scene.
    EXPECT_GT(brightPixels(both[0], 1 - 30.0 / 1136, 1.0, 100), 20);
    if (old)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
}

TEST_F(DesktopLoopTest, TheWheelAndPageDownScrollThePageInTheWindow) {
    auto* page = engine::ScrollView::create({640, 700});
    page->getContainer()->setContentSize({640, 3000});
    scene_->addChild(page);
    page->scrollToTop(false);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // SDL carries the wheel's movement both as a whole number and as a fraction; the two are set
    // alike, so it does not matter which one is read.
    wheel.wheel.y = -1;  // towards the player
    wheel.wheel.preciseY = -1;
    SDL_PushEvent(&wheel);
    key(SDLK_PAGEDOWN);
    EXPECT_EQ(runFrames(2), 0);
    // At the top the offset is the view's height less the content's, 700 - 3000 = -2300, and it
    // grows towards the bottom. The wheel step adds 96 and Page Down 660, which is 40 less than
    // the view's height, so the page ends at -1544.
    EXPECT_FLOAT_EQ(page->getContentOffset().y, -2300 + 96 + 660);
}

TEST_F(DesktopLoopTest, TheMuteKeysAreRememberedWithTheWindowsPlacement) {
    const std::string path = data_.str() + "/config/pomuta/settings.ini";
    key(SDLK_m);
    key(SDLK_e);
    // The second press undoes the first, so effects are saved as audible while music, toggled
    // once, is saved as muted.
    key(SDLK_e);
    EXPECT_EQ(runFrames(2, path), 0);
    const app::DesktopSettings saved = app::DesktopSettings::load(path);
    EXPECT_TRUE(saved.musicMuted);
    EXPECT_FALSE(saved.effectsMuted);
    // The loop was given default settings, so the 0.5 in the file comes from the window the
    // fixture opened.
    ASSERT_TRUE(saved.scale.has_value());
    EXPECT_DOUBLE_EQ(*saved.scale, 0.5);
}

}  // namespace

namespace {

// F12's pictures go where the desktop keeps pictures, else into the data folder.
// Puts the environment back as it was.
class SavedEnv {
public:
    // Keeps the name pointers as they are, so the names must outlive the object, as string
    // literals do. Values are copied, and an unset variable is kept as nullopt, apart from an
    // empty one.
    explicit SavedEnv(std::vector<const char*> names) {
        for (const char* n : names) {
            const char* v = std::getenv(n);
            saved_.emplace_back(n, v ? std::optional<std::string>{v} : std::nullopt);
        }
    }
    ~SavedEnv() {
        for (const auto& [n, v] : saved_) {
            if (v)
                setenv(n, v->c_str(), 1);
            else
                unsetenv(n);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(ScreenshotFolder, IsThePicturesFolderWhenThereIsOne) {
    // Declared first, so it is destroyed last and restores the variables however the test ends.
    const SavedEnv env({"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"});
    testsupport::TempDir home;
    const std::string data = home.str() + "/data/";
    const std::string pictures = home.str() + "/Bilder";
    std::filesystem::create_directories(pictures);
    std::filesystem::create_directories(home.str() + "/config");
    struct Case {
        const char* what;
        const char* env;       // XDG_PICTURES_DIR, null for unset
        const char* userDirs;  // the line in user-dirs.dirs, null for no file
        std::string want;
    };
    // The wanted folder ends in "/" in each case, and the fallback is the data folder passed in. A
    // folder must be absolute and exist to be chosen, and the home folder itself does not count.
    const Case cases[] = {
        {"the variable", "@/Bilder", nullptr, pictures + "/"},
        {"the user-dirs file, with $HOME", nullptr, "XDG_PICTURES_DIR=\"$HOME/Bilder\"", pictures + "/"},
        {"the variable wins over the file", "@/Bilder", "XDG_PICTURES_DIR=\"$HOME/Nope\"", pictures + "/"},
        {"set to the home folder means unset", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"", data},
        {"a folder that is not there", nullptr, "XDG_PICTURES_DIR=\"$HOME/Nope\"", data},
        {"a relative path", "Bilder", nullptr, data},
        {"nothing at all", nullptr, nullptr, data},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setenv("HOME", home.str().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home.str() + "/config").c_str(), 1);
        if (c.env) {
            std::string v = c.env;
            // A leading '@' stands for the temporary home: "@/Bilder" becomes that folder followed
            // by "/Bilder". "Bilder" without it stays relative.
            if (v[0] == '@')
                v = home.str() + v.substr(1);
            setenv("XDG_PICTURES_DIR", v.c_str(), 1);
        } else {
            unsetenv("XDG_PICTURES_DIR");
        }
        // Clears the file of the case before; removing one that is not there is no error. The new
        // file starts with a comment line, which the reader has to pass over.
        std::filesystem::remove(home.str() + "/config/user-dirs.dirs");
        if (c.userDirs)
            std::ofstream(home.str() + "/config/user-dirs.dirs") << "# a comment\n" << c.userDirs << "\n";
        EXPECT_EQ(app::DesktopLoop::screenshotFolder(data), c.want);
    }
}

}  // namespace
