/*
 * Takes the game through launch, background and foreground. Launch sets up the engine and native
 * services, loads the save, lets the game manager act on it and then runs the title scene. Going
 * to the background pauses engine and sound before saving; coming back reloads that save and hands
 * it to the game manager. Flags make repeated calls return early, and a playing video ad can delay
 * the resume of engine and sound.
 */
#include "scenes/GameApplication.h"

#include "bridge/Native.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"
#include "persistence/SaveManager.h"
#include "scenes/TitleScene.h"
#include "toolkit/DesignSize.h"

namespace {

GameApplication* g_application = nullptr;
bool g_firstFrameAfterForeground = false;

engine::GLContextAttrs& contextAttrs() {
    static engine::GLContextAttrs attrs;
    return attrs;
}

}  // namespace

GameApplication::GameApplication() {
    if (g_application != nullptr)
        engine::log("application: a second application replaces the first");
    g_application = this;
}

// An application that was already replaced leaves the newer registration alone.
GameApplication::~GameApplication() {
    if (g_application == this)
        g_application = nullptr;
}

GameApplication* GameApplication::getInstance() {
    return g_application;
}

void GameApplication::initGLContextAttrs() {
    contextAttrs() = engine::GLContextAttrs{8, 8, 8, 8, 24, 8};
}

const engine::GLContextAttrs& GameApplication::getGLContextAttrs() {
    return contextAttrs();
}

// Reading clears the flag, so a resume is reported once, to the first caller that asks.
bool GameApplication::takeFirstFrameAfterForeground() {
    const bool first = g_firstFrameAfterForeground;
    g_firstFrameAfterForeground = false;
    return first;
}

bool GameApplication::applicationDidFinishLaunching() {
    if (launched_)
        return true;
    initGLContextAttrs();
    // The view is the backend that the app shell (the desktop program) installed before this.
    engine::Director* director = engine::Director::getInstance();
    director->setAnimationInterval(1.0 / 60.0);
    director->setDesignResolutionSize(kDesignSize);

    getGameManager();
    getSaveManager();
    setRemoteValueSource({&Native_GetFrameIntPronounce, &Native_GetFrameDoublePronounce});
    Native_InitPronounce();
    Native_AdRegister();
    Native_RegisterLocalNotification();
    // Notifications left from the last run would call the player back for a visit that the
    // replay below settles.
    Native_UnscheduleAllLocalNotifications();
    // Must precede onApplicationLaunched(), which works on the loaded state. The result is
    // ignored: false just means the tutorial has not ended.
    getSaveManager()->load();
    getGameManager()->onApplicationLaunched();

    director->runWithScene(TitleScene::createScene());
    launched_ = true;
    inBackground_ = false;
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    if (inBackground_)
        return;
    inBackground_ = true;
    engine::Director::getInstance()->pause();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::AudioEngine::getInstance()->pauseAllEffects();
    getGameManager()->onEnterBackground();
    // Comes after onEnterBackground() so that changes made there to saved fields are written too.
    getSaveManager()->saveAt("the background");
    Native_SleepableMode();
}

void GameApplication::applicationWillEnterForeground() {
    if (!inBackground_)
        return;
    inBackground_ = false;
    if (Native_AdMovieIsPlaying()) {
        // Only engine and sound wait for the ad; the load and the catch-up below still run now.
        heldByVideoAd_ = true;
    } else {
        resumeEngineAndSound();
    }
    // A player who is back needs no call back for a visit that is replayed now.
    Native_UnscheduleAllLocalNotifications();
    getSaveManager()->load();
    getGameManager()->onEnterForeground();
    Native_KeepScreenMode();
}

// If the ad ends in the background, the hold stays set and this returns; the next foreground call
// finds no ad playing and resumes directly.
void GameApplication::resumeAfterVideoAd() {
    if (!heldByVideoAd_ || inBackground_)
        return;
    resumeEngineAndSound();
}

void GameApplication::resumeEngineAndSound() {
    heldByVideoAd_ = false;
    engine::Director::getInstance()->resume();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    engine::AudioEngine::getInstance()->resumeAllEffects();
    g_firstFrameAfterForeground = true;
}
