#pragma once
// The window's frame loop: player input to the Director (mouse = touch, Escape = back key), focus
// loss or minimising = the game goes to the background (cancelling a touch in progress, whose
// release the game would never see), closing the window = background (so the game saves) and
// then quit; M and E mute the music and the effects, shown briefly and remembered; F12 writes a
// screenshot into the data directory; every store event (saving off and why, a file set aside) is
// shown as a notice, and while saving is off the notice stays. Frames are paced by vsync or a precise sleep; in the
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

    /// Closes the window by itself after this many frames, then prints one line with the moment
    /// of the first frame (CLOCK_MONOTONIC seconds) and the resident memory then.
    void quitAfterFrames(int frames) { quitAfterFrames_ = frames; }

private:
    void handle(const engine::DesktopEvent& event);
    void enterBackground();
    void frame(double dt);
    /// Store events (a file set aside, saving off or on) in the window; while saving is off the
    /// notice comes back until it is on again.
    void showStoreNotices();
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
    double storeNoticeUntil_ = 0;
    long firstFrameResidentKiB_ = 0;
    bool background_ = false;
    bool running_ = true;
};

}  // namespace app
