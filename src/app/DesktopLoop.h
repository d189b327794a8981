#pragma once
// The window's frame loop: player input to the Director (mouse = touch, wheel and the scrolling
// keys scroll, Escape = back key), minimising or hiding = the game goes to the background
// (cancelling a touch in progress, whose release the game would never see; losing focus only
// cancels the touch), closing the window = background (so the game saves) and then quit (a save
// that fails there, or a file set aside then, is shown before the window goes); M and
// E mute the music and the effects, shown briefly and remembered; F12 writes a screenshot into
// the pictures folder and says where; the keys are named over the first scene (the title).
// The game steps 60 times a second, paced by vsync or a precise sleep, and a frame is drawn only
// when the picture changed; every store event (saving off and why, a file set aside) is shown
// as a notice, and while saving is off the notice comes back; in the background the loop sleeps in the event
// queue and costs no CPU.
//
// With a start time the game's clock starts there and follows real time; without one the game
// reads the wall clock. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "app/DesktopSettings.h"
#include "engine/backend/sdl/SdlBackend.h"

namespace engine {
class Scene;
}

namespace app {

class Lifecycle;

class DesktopLoop {
public:
    DesktopLoop(engine::SdlBackend& backend, Lifecycle& lifecycle, DesktopSettings settings,
                std::string settingsPath, std::optional<int32_t> startTime);
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    /// Runs until the window is closed; returns the exit code: 1 when the save at close did not
    /// write (the window then says why for a few seconds, or until a click, Escape or a second
    /// close). The settings are saved on the way out.
    int run();

    /// Where F12 puts its pictures: the XDG pictures folder ($XDG_PICTURES_DIR, else the
    /// user-dirs.dirs file under $XDG_CONFIG_HOME or ~/.config) when it exists and is not the
    /// home folder itself, else `dataDir`. Ends with a slash.
    static std::string screenshotFolder(const std::string& dataDir);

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
    /// of the first frame (CLOCK_MONOTONIC seconds) and the resident memory then. Such a close
    /// does not wait for a failed save's notice to be read (nobody is there); the exit code
    /// still tells.
    void quitAfterFrames(int frames) { quitAfterFrames_ = frames; }

private:
    void enterBackground();
    void frame(double dt);
    /// Store events (a file set aside, saving off or on) in the window; while saving is off the
    /// notice comes back until it is on again.
    void showStoreNotices();
    /// After the close's save: shows a store event that the player has not seen (the save failed,
    /// a file was set aside) and keeps the window until it is read; returns the exit code.
    int sayWhyNotSavedAtClose();
    void toggleMusic();
    void toggleEffects();
    void saveSettings();
    void takeScreenshot();

    engine::SdlBackend& backend_;
    Lifecycle& lifecycle_;
    DesktopSettings settings_;
    std::string settingsPath_;
    std::optional<int32_t> startTime_;
    double clockOrigin_ = 0;
    double lastFrame_ = 0;
    double lastDrawAt_ = -1;
    int quitAfterFrames_ = 0;
    int framesRun_ = 0;
    double firstFrameAt_ = 0;
    double storeNoticeUntil_ = 0;
    long firstFrameResidentKiB_ = 0;
    bool background_ = false;
    engine::Scene* firstScene_ = nullptr;  // the title, while the keys are shown over it
    bool running_ = true;
    bool closed_ = false;  // the player (or quitAfterFrames) closed the window
};

}  // namespace app
