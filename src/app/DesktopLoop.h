#pragma once
// The window's frame loop: player input to the Director (mouse = touch, Escape = back key), focus
// loss or minimising = the game goes to the background (cancelling a touch in progress, whose
// release the game would never see), closing the window = background (so the game saves) and
// then quit; M and E mute the music and the effects, shown briefly and remembered; F12 writes a
// screenshot into the data directory. Frames are paced by vsync or a precise sleep; in the
// background the loop sleeps in the event queue and costs no CPU.
//
// With a start time the game's clock starts there and follows real time; without one the game
// reads the wall clock. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "app/DesktopSettings.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace app {

class Lifecycle;

class DesktopLoop {
public:
    DesktopLoop(engine::SdlBackend& backend, Lifecycle& lifecycle, DesktopSettings settings,
                std::string settingsPath, std::optional<int32_t> startTime);
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    /// Runs until the window is closed; returns the exit code. The settings are saved on the way
    /// out.
    int run();

    /// One pass of the loop without waiting: the events already queued, then one frame unless
    /// the game is in the background or the window was closed (false then). run() calls it, and
    /// the browser page calls it once per animation frame.
    bool step();
    bool running() const { return running_; }
    bool inBackground() const { return background_; }

    /// An event from outside the backend's queue (the page's lifecycle, its back gesture),
    /// handled at once as if it had been queued.
    void handle(const engine::DesktopEvent& event);

    /// Closes the window by itself after this many frames, then prints one line with the moment
    /// of the first frame (CLOCK_MONOTONIC seconds) and the resident memory then.
    void quitAfterFrames(int frames) { quitAfterFrames_ = frames; }

private:
    void enterBackground();
    void frame(double dt);
    void toggleMusic();
    void toggleEffects();
    void saveSettings();

    engine::SdlBackend& backend_;
    Lifecycle& lifecycle_;
    DesktopSettings settings_;
    std::string settingsPath_;
    std::optional<int32_t> startTime_;
    double clockOrigin_ = 0;
    double lastFrame_ = 0;
    int quitAfterFrames_ = 0;
    double firstFrameAt_ = 0;
    long firstFrameResidentKiB_ = 0;
    bool background_ = false;
    bool running_ = true;
};

}  // namespace app
