#pragma once
// The headless script driver: runs a parsed script against the real game at 60 simulated frames
// a second, as fast as the machine allows. It owns the game's clock while it exists (the clock
// starts at the given start time and moves 1/60 s per frame, and by the whole time of an `away`),
// steps the scripted host's clock with it, injects touches and keys in design points, and takes
// pictures, scene dumps and state dumps on request. The same script, seed, start time and data
// directory give the same run, frame for frame.
//
// A `tap` (and a `tapnode`) presses, runs one frame and releases, so a button shows its pressed
// state for a frame and its action has run when the next command starts; `press`, `move` and
// `release` take no frame; a `drag` moves once per frame of its time.
//
// While the game is in the background no frame runs (the phone stops the loop there) but the
// clocks go on; a touch still pressed when the game leaves is cancelled, as a phone does. Create
// it before Lifecycle::launch(), so the start-up already reads the script's clock. Main thread
// only.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Script.h"

namespace engine {
class SdlBackend;
}

namespace app {

class Lifecycle;

struct ScriptResult {
    /// 0: the script ran to its end or to `quit`; else the failing command's message is `error`.
    int exitCode = 0;
    bool quit = false;
    std::string error;  ///< "NAME:LINE: what went wrong"
};

class ScriptDriver {
public:
    /// `backend` may be null: then `screenshot` fails with a message (tests without pixels).
    ScriptDriver(engine::SdlBackend* backend, Lifecycle& lifecycle, int32_t startTime);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    ScriptResult run(const std::vector<ScriptCommand>& commands, const std::string& scriptName);

    /// The game's clock: start time + whole seconds of the ticks run so far.
    int32_t now() const;
    uint64_t ticks() const { return ticks_; }
    bool inBackground() const { return background_; }

    /// Executes one command; false with `error` set when it failed.
    bool execute(const ScriptCommand& command, std::string& error);

private:
    void frame();
    void frames(int64_t count);
    bool touchAllowed(std::string& error) const;

    engine::SdlBackend* backend_;
    Lifecycle& lifecycle_;
    int32_t startTime_;
    uint64_t ticks_ = 0;
    bool background_ = false;
    bool quit_ = false;
};

}  // namespace app
