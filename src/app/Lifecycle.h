#pragma once
// The program's one way into the game: the start-up sequence that ends with the first scene
// running, and the background and foreground sequences the desktop loop and the script driver
// call when the window loses or regains the player (or a script says `background`,
// `foreground`, `away`).
//
// makeGameLifecycle() wraps the game's application class (scenes/GameApplication.h), which owns
// the sequences themselves.
//
// Before launch() the program has installed the backend, set the data directory and the clock,
// seeded the game and started the host. Main thread only.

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
    /// The host reported the end of a video ad (hostTakeAdEnded): a return that the ad held
    /// paused is finished now.
    virtual void videoAdEnded() = 0;
};

std::unique_ptr<Lifecycle> makeGameLifecycle();

}  // namespace app
