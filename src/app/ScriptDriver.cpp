/*
 * Plays parsed commands in order, turning each into direct calls on the director, the lifecycle
 * and the simulated host. run() hands every command to execute(), which either acts at once or
 * advances time through frame(), and it stops at the first failure or quit. Time is a single
 * integer tick count: now() derives the game's seconds from it, and the host's clock is moved by
 * the same amount wherever the ticks change. The background flag decides whether a frame reaches
 * the game and which commands are refused.
 */
#include "app/ScriptDriver.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Lifecycle.h"
#include "app/SceneDump.h"
#include "bridge/HostShell.h"
#include "engine/Director.h"
#include "engine/NodeSnapshot.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "game/Clock.h"
#include "game/StateDump.h"

namespace app {

namespace {

constexpr float kFrameSeconds = 1.0f / kScriptFramesPerSecond;

// Stream failures are sticky, so the one test after close() covers a failed open, a short write
// and a failed flush.
bool writeFile(const std::string& path, const std::string& content, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();  // the close is where a full disk may show
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The game's fields, and how the store fares: saving on or off and why, and every store event of
// the run (a file set aside and its name, a repaired save kept as found).
std::string stateJson() {
    // The dump is parsed back so that one more key can be added; the ordered type keeps the game's
    // fields in the order they were written.
    nlohmann::ordered_json state = nlohmann::ordered_json::parse(dumpGameState());
    const engine::UserDefault::Status status = engine::UserDefault::getInstance()->status();
    state["store"] = {{"saving", status.saving},
                      {"reason", status.reason},
                      {"events", engine::UserDefault::noticeHistory()}};
    return state.dump();
}

}  // namespace

// The clock source captures this, so the driver must stay at one address and the destructor has to
// replace the source before the object goes.
ScriptDriver::ScriptDriver(engine::SdlBackend* backend, Lifecycle& lifecycle, int32_t startTime)
    : backend_(backend), lifecycle_(lifecycle), startTime_(startTime) {
    setNowSource([this] { return now(); });
}

ScriptDriver::~ScriptDriver() {
    setNowSource({});
}

// Integer division keeps whole seconds: ticks 0 to 59 give the start time, tick 60 gives one
// second more. The sum is made in 64 bits and held at INT32_MAX, so a long run cannot wrap to a
// negative time.
int32_t ScriptDriver::now() const {
    const int64_t t =
        static_cast<int64_t>(startTime_) + static_cast<int64_t>(ticks_ / kScriptFramesPerSecond);
    return static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
}

void ScriptDriver::frame() {
    // Counted first, so whatever the host or the game does in this frame already reads the new
    // time.
    ++ticks_;
    // The host's due events are delivered before the frame's poll, the same frame in every run.
    hostAdvanceClock(kFrameSeconds);
    if (background_)
        return;
    // Asked only in the foreground and before runFrame, so the lifecycle hears of the ended ad
    // ahead of that frame's update.
    if (hostTakeAdEnded())
        lifecycle_.videoAdEnded();
    engine::Director::getInstance()->runFrame(kFrameSeconds);
}

void ScriptDriver::frames(int64_t count) {
    for (int64_t i = 0; i < count && !quit_; ++i)
        frame();
}

// Also guards the back key. With no frames running in the background, input is refused with a
// message rather than delivered.
bool ScriptDriver::touchAllowed(std::string& error) const {
    if (!background_)
        return true;
    error = "the game is in the background: 'foreground' first";
    return false;
}

bool ScriptDriver::execute(const ScriptCommand& c, std::string& error) {
    engine::Director* director = engine::Director::getInstance();
    const engine::Vec2 p{static_cast<float>(c.x), static_cast<float>(c.y)};
    switch (c.kind) {
        case CommandKind::Frames:
            frames(c.count);
            return true;
        case CommandKind::Tap:
            if (!touchAllowed(error))
                return false;
            director->touchBegan(p);
            frame();
            director->touchEnded(p);
            return true;
        case CommandKind::Press:
            if (!touchAllowed(error))
                return false;
            director->touchBegan(p);
            return true;
        case CommandKind::Move:
            if (!touchAllowed(error))
                return false;
            director->touchMoved(p);
            return true;
        case CommandKind::Release:
            if (!touchAllowed(error))
                return false;
            director->touchEnded(p);
            return true;
        case CommandKind::Drag: {
            if (!touchAllowed(error))
                return false;
            const engine::Vec2 to{static_cast<float>(c.x2), static_cast<float>(c.y2)};
            director->touchBegan(p);
            // Each frame runs before its move, so the first one sees the press at the start point.
            // With count 4 and x from 0 to 100 the moves land at 25, 50, 75 and 100, and the
            // release follows the last with no frame between.
            for (int64_t i = 1; i <= c.count; ++i) {
                frame();
                const float t = static_cast<float>(i) / static_cast<float>(c.count);
                director->touchMoved(p + (to - p) * t);
            }
            // A zero count skips the loop, so the end point still gets one move before the
            // release.
            if (c.count == 0)
                director->touchMoved(to);
            director->touchEnded(to);
            return true;
        }
        case CommandKind::TapNode: {
            if (!touchAllowed(error))
                return false;
            const engine::NodeSnapshot tree = engine::snapshotTree(director->getRunningScene());
            const auto found = findShownNodes(tree, c.text);
            // The index is zero-based: with two nodes shown, 0 and 1 pass and 2 fails. A negative
            // count becomes a huge unsigned value and fails here too.
            if (static_cast<size_t>(c.count) >= found.size()) {
                error = "no shown node named '" + c.text + "'";
                if (!found.empty()) {
                    error += " with index " + std::to_string(c.count) + " (" + std::to_string(found.size()) +
                             " shown)";
                }
                return false;
            }
            const engine::Rect& box = found[static_cast<size_t>(c.count)]->box;
            // Taken once from the snapshot, so press and release hit the same point even if the
            // node moves during the frame.
            const engine::Vec2 centre{box.getMidX(), box.getMidY()};
            director->touchBegan(centre);
            frame();
            director->touchEnded(centre);
            return true;
        }
        case CommandKind::KeyBack:
            if (!touchAllowed(error))
                return false;
            director->keyPressed(engine::KeyCode::BACK);
            director->keyReleased(engine::KeyCode::BACK);
            return true;
        case CommandKind::Background:
            if (background_) {
                error = "the game is already in the background";
                return false;
            }
            director->cancelTouch();
            lifecycle_.enterBackground();
            background_ = true;
            return true;
        case CommandKind::Foreground:
            if (!background_) {
                error = "the game is not in the background";
                return false;
            }
            background_ = false;
            lifecycle_.enterForeground();
            return true;
        case CommandKind::Away: {
            if (background_) {
                error = "the game is already in the background: 'foreground' first";
                return false;
            }
            // Checked before anything changes, so a refused command leaves the game in the
            // foreground and the clock untouched. With a start time 10 seconds below INT32_MAX and
            // no ticks yet, 659 ticks pass and 660 are refused.
            if (static_cast<int64_t>(startTime_) +
                    static_cast<int64_t>(ticks_ + static_cast<uint64_t>(c.count)) / kScriptFramesPerSecond >
                INT32_MAX) {
                error = "away goes past the end of the game's clock (2038)";
                return false;
            }
            director->cancelTouch();
            lifecycle_.enterBackground();
            background_ = true;
            // The absence is one jump, not a loop of frames: 7200 ticks move both clocks 120
            // seconds at once. It sits between leaving and returning, so the lifecycle leaves at
            // the old time and comes back at the new one.
            ticks_ += static_cast<uint64_t>(c.count);
            hostAdvanceClock(static_cast<double>(c.count) / kScriptFramesPerSecond);
            background_ = false;
            lifecycle_.enterForeground();
            return true;
        }
        case CommandKind::HostSet:
            if (!isHostShellRunning()) {
                error =
                    "no host shell is running (--host none, or it could not start), so 'host set' cannot act";
                return false;
            }
            return hostSet(c.text, c.value, &error);
        case CommandKind::Dump:
            return writeFile(c.text, sceneToJson(engine::snapshotTree(director->getRunningScene())), error);
        case CommandKind::State:
            return writeFile(c.text, stateJson() + "\n", error);
        case CommandKind::Screenshot: {
            if (!backend_) {
                error = "no renderer in this run";
                return false;
            }
            // Drawing is on for this one picture only. drawFrame() is called without frame(), so a
            // screenshot moves no clock.
            backend_->setDrawingEnabled(true);
            director->drawFrame();
            backend_->setDrawingEnabled(false);
            if (!backend_->saveScreenshot(c.text)) {
                error = "cannot write the screenshot " + c.text;
                return false;
            }
            return true;
        }
        case CommandKind::Log:
            std::printf("script: %s\n", c.text.c_str());
            // Flushed at once, so the line is not left in the buffer if the run later dies.
            std::fflush(stdout);
            return true;
        case CommandKind::Quit:
            // Only sets the flag; run() sees it after this command returns and reports a normal
            // end with exit code 0.
            quit_ = true;
            return true;
    }
    // Every case above returns, so this is reached only by a kind outside the enumerators.
    error = "unknown command";
    return false;
}

ScriptResult ScriptDriver::run(const std::vector<ScriptCommand>& commands, const std::string& scriptName) {
    ScriptResult result;
    for (const ScriptCommand& c : commands) {
        std::string error;
        if (!execute(c, error)) {
            result.exitCode = 1;
            result.error = scriptName;
            result.error += ":" + std::to_string(c.line) + ": ";
            result.error += error;
            return result;
        }
        if (quit_) {
            result.quit = true;
            return result;
        }
    }
    return result;
}

}  // namespace app
