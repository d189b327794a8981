#pragma once
// What the project's programs (pomuta, pomuta-balance) share on their command lines, over CLI11:
// the help and version flags, range checks that read as the help does, and one shape for a
// usage error: a single line "PROGRAM: fault (see 'PROGRAM --help')" and exit status 2. Parsing
// never prints or exits; the caller shows the text. Main thread only.

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app::cli {

inline constexpr int kUsageExit = 2;

/// A number as the help and the error lines show it ("0.1", "4294967295").
std::string shown(double v);
std::string shown(int64_t v);
std::string shown(int v);

/// Accepts lo <= value <= hi and refuses NaN, which a plain comparison lets through. Its help
/// word is empty: the option's description names the range in words.
template <typename T>
CLI::Validator within(T lo, T hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            T value{};
            if (!CLI::detail::lexical_cast(text, value))
                return "'" + text + "' is not a number";
            if (!(value >= lo && value <= hi))
                return text + " is out of range (" + shown(lo) + " to " + shown(hi) + ")";
            return {};
        },
        "");
}

/// A finite number above 0.
CLI::Validator aboveZero();

/// -h/--help and --version ("PROGRAM VERSION").
void addStandardFlags(CLI::App& cli, const std::string& versionText);

/// The text on a single line, as every refusal of the programs is.
std::string oneLine(std::string text);

/// "PROGRAM: fault (see 'PROGRAM --help')".
std::string usageError(std::string_view program, const std::string& fault);

struct ParseOutcome {
    bool parsed = false;  ///< false: nothing to run; show `output`, exit with `exitCode`
    int exitCode = 0;
    std::string output;  ///< the help, the version or the usage error
};

/// Parses `args` (args[0] is the program's name, skipped). Help and version give exit 0 and
/// their text; a refused command line gives kUsageExit and usageError's line.
ParseOutcome parse(CLI::App& cli, const std::vector<std::string>& args, std::string_view program);

}  // namespace app::cli
