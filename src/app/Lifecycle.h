#pragma once
// The program's one way into the game: the start-up sequence that ends with the first scene
// running, and the background and foreground sequences the desktop loop and the script driver
// call when the window loses or regains the player (or a script says `background`,
// `foreground`, `away`).
//
// makeGameLifecycle() returns the game's own application class when this build has it
// (scenes/GameApplication.h); until the screens exist it returns a stand-in that runs the same
// sequences on the game state and an empty scene, and says so in the log.
//
// Before launch() the program has installed the backend, set the data directory, seed and clock
// and started the host. Main thread only.

#include <memory>

namespace app {

class Lifecycle {
public:
    virtual ~Lifecycle() = default;

    /// Start-up: display settings, the singletons, the host's remote values and ads, the saved
    /// game, the replay of the time since the last run, the first scene. False when the game
    /// cannot start.
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;

    /// A video ad ended while the game was held paused by it (see hostTakeAdEnded): resumes the
    /// scene runner and the audio. Not part of the game's own sequences.
    void resumeAfterAd();
};

std::unique_ptr<Lifecycle> makeGameLifecycle();

}  // namespace app
