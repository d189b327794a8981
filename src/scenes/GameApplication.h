#pragma once
// The application: what the game does when the engine has launched it, when it goes to the
// background and when it comes back. The app shell (on the desktop, the program standing in for
// it; on the phone, the native entry hook of app/NativeEntry.h) creates exactly one
// GameApplication after the host is reachable and calls the three sequences; the instance lives
// until the process ends.
//
// Start-up order matters: the singletons exist before the save is loaded, and the save is loaded
// before the game state replays the time since the last run. The background and foreground
// sequences pair up: a second departure without a return (or a return without a departure) does
// nothing, so nothing is scheduled, saved or replayed twice.
//
// A return while a video ad still plays keeps the engine and the audio paused;
// resumeAfterVideoAd() finishes the return when the host reports the ad's end (a phone resumes
// the activity then; the desktop program calls it).
//
// Main thread only.

#include "engine/GLContextAttrs.h"

class GameApplication {
public:
    /// Registers itself as the one application (getInstance()).
    GameApplication();
    ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    /// The application, or null before one is created.
    static GameApplication* getInstance();

    /// The graphics context attributes (8-bit colour channels, 24-bit depth, 8-bit stencil).
    void initGLContextAttrs();
    static const engine::GLContextAttrs& getGLContextAttrs();

    /// Display settings, the singletons, host start-up, the saved game, the replay, the title.
    bool applicationDidFinishLaunching();
    /// Pauses engine and sound, lets the game state schedule the time away, saves.
    void applicationDidEnterBackground();
    /// Resumes (unless a video ad plays), reloads the save and replays the time away.
    void applicationWillEnterForeground();
    /// The host reported the end of a video ad: finishes a return that the ad held back.
    void resumeAfterVideoAd();

    bool isInBackground() const { return inBackground_; }
    /// A return happened while an ad played and the engine is still held paused.
    bool isHeldByVideoAd() const { return heldByVideoAd_; }

    /// True once for the first game frame after a return: that frame advances by 0 s, since the
    /// time away has been replayed already.
    static bool takeFirstFrameAfterForeground();

private:
    void resumeEngineAndSound();

    bool launched_ = false;
    bool inBackground_ = false;
    bool heldByVideoAd_ = false;
};
