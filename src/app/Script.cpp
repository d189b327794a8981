/*
 * Parses a test script into commands, one line at a time. parseScript() numbers the lines,
 * splitLine() cuts each into words, and parseLine() picks the command and checks its arguments
 * through a LineParser. A line gives one command, one error, or nothing when it is blank or a
 * comment. Parsing goes on after an error, so one pass reports every bad line.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace app {

namespace {

// Longer waits would run for hours of real time; a script that wants a day away uses `away`.
constexpr double kMaxRunSeconds = 7.0 * 24 * 3600;
// The game's clock is a signed 32-bit count of seconds.
constexpr double kMaxAwaySeconds = 20.0 * 365 * 24 * 3600;

// The views point into the script text, which must outlive the Line; parseLine makes strings of
// the words it keeps.
struct Line {
    int number;
    std::vector<std::string_view> words;
    std::string_view rest;  // text after the command word, comment removed, trimmed
};

// The carriage return counts as space, so files with Windows line ends parse the same. A newline
// can't occur here, as parseScript() splits on it.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Cuts the line at the first '#' that starts a word.
std::string_view withoutComment(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        // "log score#3 # note" keeps "log score#3 ", because the first '#' follows a letter, not a
        // space.
        if (s[i] == '#' && (i == 0 || isSpace(s[i - 1])))
            return s.substr(0, i);
    }
    return s;
}

Line splitLine(int number, std::string_view raw) {
    Line line{number, {}, {}};
    std::string_view s = trim(withoutComment(raw));
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isSpace(s[i]))
            ++i;
        size_t start = i;
        while (i < s.size() && !isSpace(s[i]))
            ++i;
        if (i > start)
            line.words.push_back(s.substr(start, i - start));
    }
    if (!line.words.empty()) {
        // The words are views into s, so subtracting the pointers gives an offset: for "wait 2" it
        // is 4, and the rest is "2".
        size_t after = static_cast<size_t>(line.words[0].data() + line.words[0].size() - s.data());
        line.rest = trim(s.substr(after));
    }
    return line;
}

std::string quoted(std::string_view s) {
    return "'" + std::string{s} + "'";
}

// Checks the arguments of one line. Each check records its own error and returns false, so callers
// chain them with && and a bad line reports just its first problem. arity() must come first: the
// other checks index the words without testing that they exist.
class LineParser {
public:
    LineParser(const Line& line, std::vector<ScriptError>& errors) : line_(line), errors_(errors) {}

    bool fail(const std::string& message) {
        errors_.push_back({line_.number, message});
        return false;
    }

    bool arity(size_t min, size_t max, const char* usage) {
        // The command word is not counted; the line must hold at least that one word.
        size_t n = line_.words.size() - 1;
        if (n < min || n > max)
            return fail("expected '" + std::string{usage} + "'");
        return true;
    }

    bool number(size_t index, const char* what, double& out) {
        std::string_view w = line_.words[index];
        double v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // The number must fill the whole word, so "3s" is refused. from_chars also reads "inf" and
        // "nan", which isfinite turns away.
        if (ec != std::errc{} || end != w.data() + w.size() || !std::isfinite(v)) {
            return fail(std::string{what} + " must be a number, not " + quoted(w));
        }
        out = v;
        return true;
    }

    bool seconds(size_t index, double max, int64_t& frames) {
        double s = 0;
        if (!number(index, "SECONDS", s))
            return false;
        if (s < 0)
            return fail("SECONDS must not be negative, not " + quoted(line_.words[index]));
        if (s > max)
            return fail("SECONDS is too large (at most " + std::to_string(static_cast<int64_t>(max)) + ")");
        // Rounds to the nearest frame, so a very short time can become 0 frames. The limit was
        // checked before, which keeps the product well inside 64 bits.
        frames = std::llround(s * kScriptFramesPerSecond);
        return true;
    }

    bool integer(size_t index, const char* what, int64_t max, int64_t& out) {
        std::string_view w = line_.words[index];
        int64_t v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // A number too big for 64 bits sets ec and is refused like any other bad word; `out` is
        // then left untouched.
        if (ec != std::errc{} || end != w.data() + w.size() || v < 0 || v > max) {
            return fail(std::string{what} + " must be a whole number from 0 to " + std::to_string(max) +
                        ", not " + quoted(w));
        }
        out = v;
        return true;
    }

    bool point(size_t index, double& x, double& y) {
        return number(index, "X", x) && number(index + 1, "Y", y);
    }

private:
    const Line& line_;
    std::vector<ScriptError>& errors_;
};

bool checkHostSetting(LineParser& p, std::string_view key, std::string_view value) {
    // Compares with the allowed words and, on a mismatch, joins them for the message, as in
    // "true|false|auto".
    auto oneOf = [&](std::initializer_list<std::string_view> allowed) {
        for (auto a : allowed) {
            if (value == a)
                return true;
        }
        std::string list;
        for (auto a : allowed)
            list += (list.empty() ? "" : "|") + std::string{a};
        return p.fail("host set " + std::string{key} + " takes " + list + ", not " + quoted(value));
    };
    if (key == "ad.ready")
        return oneOf({"true", "false", "auto"});
    if (key == "ad.outcome")
        return oneOf({"rewarded", "closed", "failed"});
    if (key == "post.outcome")
        return oneOf({"success", "failure", "cancel"});
    if (key == "alert.answer") {
        if (value == "none")
            return true;
        int64_t n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (ec != std::errc{} || end != value.data() + value.size() || n < 0 || n > 16) {
            return p.fail("host set alert.answer takes a button index from 0 to 16 or none, not " +
                          quoted(value));
        }
        return true;
    }
    // "tuning." is 7 characters long, so the prefix alone, without a key after it, is refused. The
    // value is free text and is not checked.
    if (key.size() > 7 && key.substr(0, 7) == "tuning.")
        return true;
    return p.fail("unknown host setting " + quoted(key) +
                  " (known: ad.ready, ad.outcome, post.outcome, alert.answer, tuning.KEY)");
}

// The line must have at least one word. The command is filled in while the checks run, and added
// only when they all pass.
void parseLine(const Line& line, std::vector<ScriptCommand>& out, std::vector<ScriptError>& errors) {
    LineParser p{line, errors};
    const std::string_view verb = line.words[0];
    ScriptCommand c;
    c.line = line.number;

    auto touch = [&](CommandKind kind, const char* usage) {
        c.kind = kind;
        return p.arity(2, 2, usage) && p.point(1, c.x, c.y);
    };
    auto file = [&](CommandKind kind, const char* usage) {
        c.kind = kind;
        if (!p.arity(1, 1, usage))
            return false;
        c.text = std::string{line.words[1]};
        return true;
    };
    auto bare = [&](CommandKind kind) {
        c.kind = kind;
        return p.arity(0, 0, std::string{verb}.c_str());
    };

    bool ok = false;
    if (verb == "wait") {
        c.kind = CommandKind::Frames;
        ok = p.arity(1, 1, "wait SECONDS") && p.seconds(1, kMaxRunSeconds, c.count);
    } else if (verb == "frames") {
        c.kind = CommandKind::Frames;
        // The same limit as for `wait`, seven days, counted in frames.
        ok = p.arity(1, 1, "frames N") &&
             p.integer(1, "N", static_cast<int64_t>(kMaxRunSeconds) * kScriptFramesPerSecond, c.count);
    } else if (verb == "tap") {
        ok = touch(CommandKind::Tap, "tap X Y");
    } else if (verb == "press") {
        ok = touch(CommandKind::Press, "press X Y");
    } else if (verb == "move") {
        ok = touch(CommandKind::Move, "move X Y");
    } else if (verb == "release") {
        ok = touch(CommandKind::Release, "release X Y");
    } else if (verb == "drag") {
        c.kind = CommandKind::Drag;
        // Words 1 and 2 are the start, 3 and 4 the end, and 5 the duration, stored as frames.
        ok = p.arity(5, 5, "drag X1 Y1 X2 Y2 SECONDS") && p.point(1, c.x, c.y) && p.point(3, c.x2, c.y2) &&
             p.seconds(5, kMaxRunSeconds, c.count);
    } else if (verb == "tapnode") {
        c.kind = CommandKind::TapNode;
        ok = p.arity(1, 2, "tapnode NAME [INDEX]");
        if (ok) {
            c.text = std::string{line.words[1]};
            // Three words include the command itself. Without INDEX, count keeps its initial
            // value.
            if (line.words.size() == 3)
                ok = p.integer(2, "INDEX", 1'000'000, c.count);
        }
    } else if (verb == "key") {
        c.kind = CommandKind::KeyBack;
        // fail() returns false, so it can stand as the last alternative of the condition.
        ok = p.arity(1, 1, "key back") &&
             (line.words[1] == "back" || p.fail("the only key is 'back', not " + quoted(line.words[1])));
    } else if (verb == "background") {
        ok = bare(CommandKind::Background);
    } else if (verb == "foreground") {
        ok = bare(CommandKind::Foreground);
    } else if (verb == "away") {
        c.kind = CommandKind::Away;
        ok = p.arity(1, 1, "away SECONDS") && p.seconds(1, kMaxAwaySeconds, c.count);
    } else if (verb == "host") {
        c.kind = CommandKind::HostSet;
        // Four words are `host`, `set`, the key and at least one word of value, so the value can't
        // be empty. The size is tested before words[1] is read.
        ok = line.words.size() >= 4 && line.words[1] == "set";
        if (!ok) {
            p.fail("expected 'host set KEY VALUE'");
        } else {
            c.text = std::string{line.words[2]};
            // The value is the rest of the line, so tuning texts may hold spaces.
            std::string_view afterKey = line.rest.substr(
                static_cast<size_t>(line.words[2].data() + line.words[2].size() - line.rest.data()));
            // Inner spacing survives: "host set tuning.a one  two" gives "one  two" with both
            // spaces.
            c.value = std::string{trim(afterKey)};
            ok = checkHostSetting(p, c.text, c.value);
        }
    } else if (verb == "dump") {
        ok = file(CommandKind::Dump, "dump FILE");
    } else if (verb == "state") {
        ok = file(CommandKind::State, "state FILE");
    } else if (verb == "screenshot") {
        ok = file(CommandKind::Screenshot, "screenshot FILE");
    } else if (verb == "log") {
        c.kind = CommandKind::Log;
        // Takes the text as written, without its comment; an empty message is accepted.
        c.text = std::string{line.rest};
        ok = true;
    } else if (verb == "quit") {
        ok = bare(CommandKind::Quit);
    } else {
        p.fail("unknown command " + quoted(verb));
    }
    if (ok)
        out.push_back(std::move(c));
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript result;
    int number = 0;
    size_t pos = 0;
    // The `<=` lets an empty last line be visited: "quit\n" has size 5, so the second pass starts
    // at 5, finds no words and stops at the break.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        // Blank and comment lines count too, so error numbers match what an editor shows.
        ++number;
        Line line = splitLine(number, text.substr(pos, end - pos));
        if (!line.words.empty())
            parseLine(line, result.commands, result.errors);
        if (end == text.size())
            break;
        pos = end + 1;
    }
    return result;
}

// Writes one "name:line: message" line per error, in script order; no errors give an empty string.
std::string formatScriptErrors(const std::string& scriptName, const std::vector<ScriptError>& errors) {
    std::ostringstream out;
    for (const auto& e : errors)
        out << scriptName << ":" << e.line << ": " << e.message << "\n";
    return out.str();
}

}  // namespace app
