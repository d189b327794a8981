#include "app/Lifecycle.h"

#include "bridge/Native.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/backend/Backend.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"

#if __has_include("scenes/GameApplication.h")
#include "scenes/GameApplication.h"
#define POMUTA_HAS_GAME_APPLICATION 1
#else
#include "engine/Scene.h"
#endif

namespace app {

void Lifecycle::resumeAfterAd() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->isPaused()) return;
    director->resume();
    if (engine::Backend* b = director->getBackend()) {
        b->resumeMusic();
        b->resumeAllEffects();
    }
}

namespace {

#ifdef POMUTA_HAS_GAME_APPLICATION

// The game's application class runs the sequences itself.
class GameApplicationLifecycle final : public Lifecycle {
public:
    bool launch() override { return app_.applicationDidFinishLaunching(); }
    void enterBackground() override { app_.applicationDidEnterBackground(); }
    void enterForeground() override { app_.applicationWillEnterForeground(); }

private:
    GameApplication app_;
};

#else

// Stand-in until the screens exist: the game state goes through the real start-up, background
// and foreground steps, but the first scene is empty.
class PlaceholderLifecycle final : public Lifecycle {
public:
    bool launch() override {
        engine::Director* director = engine::Director::getInstance();
        director->setAnimationInterval(1.0 / 60.0);
        director->setDesignResolutionSize({640, 1136});
        getGameManager();
        getSaveManager();
        Native_InitPronounce();
        Native_AdRegister();
        Native_RegisterLocalNotification();
        getSaveManager()->load();
        getGameManager()->onApplicationLaunched();
        engine::log("app: this build has no title scene yet; running an empty scene (the game state is live)");
        director->runWithScene(engine::Scene::create());
        return true;
    }

    void enterBackground() override {
        engine::Director* director = engine::Director::getInstance();
        director->pause();
        if (engine::Backend* b = director->getBackend()) {
            b->pauseMusic();
            b->pauseAllEffects();
        }
        getGameManager()->onEnterBackground();
        getSaveManager()->save();
        Native_SleepableMode();
    }

    void enterForeground() override {
        if (!Native_AdMovieIsPlaying()) {
            engine::Director* director = engine::Director::getInstance();
            director->resume();
            if (engine::Backend* b = director->getBackend()) {
                b->resumeMusic();
                b->resumeAllEffects();
            }
        }
        getSaveManager()->load();
        getGameManager()->onEnterForeground();
        Native_KeepScreenMode();
    }
};

#endif

}  // namespace

std::unique_ptr<Lifecycle> makeGameLifecycle() {
#ifdef POMUTA_HAS_GAME_APPLICATION
    return std::make_unique<GameApplicationLifecycle>();
#else
    return std::make_unique<PlaceholderLifecycle>();
#endif
}

}  // namespace app
