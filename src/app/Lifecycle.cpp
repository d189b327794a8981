#include "app/Lifecycle.h"

#if __has_include("scenes/GameApplication.h")
#include "scenes/GameApplication.h"
#define POMUTA_HAS_GAME_APPLICATION 1
#else
#include "bridge/Native.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"
#endif

namespace app {

namespace {

#ifdef POMUTA_HAS_GAME_APPLICATION

class GameLifecycle final : public Lifecycle {
public:
    bool launch() override { return app_.applicationDidFinishLaunching(); }
    void enterBackground() override { app_.applicationDidEnterBackground(); }
    void enterForeground() override { app_.applicationWillEnterForeground(); }
    void videoAdEnded() override { app_.resumeAfterVideoAd(); }

private:
    GameApplication app_;
};

#else

// Stand-in for a build without the screens: the game state goes through the real start-up,
// background and foreground steps, but the first scene is empty.
class GameLifecycle final : public Lifecycle {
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
        engine::log("app: this build has no title scene; running an empty scene (the game state is live)");
        director->runWithScene(engine::Scene::create());
        return true;
    }

    void enterBackground() override {
        if (background_)
            return;
        background_ = true;
        engine::Director::getInstance()->pause();
        engine::AudioEngine::getInstance()->pauseBackgroundMusic();
        engine::AudioEngine::getInstance()->pauseAllEffects();
        getGameManager()->onEnterBackground();
        getSaveManager()->save();
        Native_SleepableMode();
    }

    void enterForeground() override {
        if (!background_)
            return;
        background_ = false;
        held_ = Native_AdMovieIsPlaying();
        if (!held_)
            resume();
        getSaveManager()->load();
        getGameManager()->onEnterForeground();
        Native_KeepScreenMode();
    }

    void videoAdEnded() override {
        if (!held_ || background_)
            return;
        held_ = false;
        resume();
    }

private:
    static void resume() {
        engine::Director::getInstance()->resume();
        engine::AudioEngine::getInstance()->resumeBackgroundMusic();
        engine::AudioEngine::getInstance()->resumeAllEffects();
    }

    bool background_ = false;
    bool held_ = false;
};

#endif

}  // namespace

std::unique_ptr<Lifecycle> makeGameLifecycle() {
    return std::make_unique<GameLifecycle>();
}

}  // namespace app
