#pragma once
// A headless driver script, parsed and checked as a whole before the first frame runs, so a typo
// on line 40 fails at once instead of after a long run. One command a line; '#' at the start of a
// word begins a comment. Parsing is pure: no files, no game.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class CommandKind {
    Frames,   ///< count: frames to run (`wait` is converted to frames)
    Tap,      ///< x, y
    Press,    ///< x, y
    Move,     ///< x, y
    Release,  ///< x, y
    Drag,     ///< x, y, x2, y2; count: frames of the movement
    TapNode,  ///< text: node name; count: index among the shown nodes of that name
    KeyBack,
    Background,
    Foreground,
    Away,        ///< count: clock ticks (1/60 s) spent away
    HostSet,     ///< text: key; value
    Dump,        ///< text: file
    State,       ///< text: file
    Screenshot,  ///< text: file
    Log,         ///< text
    Quit,
};

struct ScriptCommand {
    CommandKind kind = CommandKind::Frames;
    int line = 0;  ///< 1-based line of the script
    double x = 0, y = 0, x2 = 0, y2 = 0;
    int64_t count = 0;
    std::string text;
    std::string value;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct ParsedScript {
    std::vector<ScriptCommand> commands;
    std::vector<ScriptError> errors;  ///< every bad line, in order; the script runs only when empty
};

/// Simulated frames per second of the driver; `wait` and `away` seconds are rounded to these.
inline constexpr int kScriptFramesPerSecond = 60;

ParsedScript parseScript(std::string_view text);

/// "NAME:LINE: message" lines, one per error.
std::string formatScriptErrors(const std::string& scriptName, const std::vector<ScriptError>& errors);

}  // namespace app
