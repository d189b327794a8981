/*
 * Runs CLI11 and turns its result, a normal return or one of three kinds of exception, into plain
 * values in a ParseOutcome. Faults pass through usageError and oneLine, so a message of several
 * lines still leaves as one. The small converters supply numbers for error texts.
 */
#include "app/CliSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace app::cli {

std::string shown(double v) {
    char buf[32];
    // %g keeps six significant digits: 0.1 gives "0.1", but 1234567 gives "1.23457e+06".
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
std::string shown(int64_t v) {
    return std::to_string(v);
}
std::string shown(int v) {
    return std::to_string(v);
}

CLI::Validator aboveZero() {
    // CLI11's own positive check names the largest double, all 309 digits, as its upper bound.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // "" leaves end at the start, "5x" stops it at the x, and "1e999" overflows to
            // infinity; each is refused.
            if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0.0)
                return "must be a number above 0, not '" + text + "'";
            return {};
        },
        "");
}

void addStandardFlags(CLI::App& cli, const std::string& versionText) {
    cli.set_help_flag("-h,--help", "Show this help and exit");
    cli.set_version_flag("--version", versionText, "Show the version and exit");
}

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n')
            c = ' ';
    }
    // A trailing newline is a space by now, so this trims it too.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string usageError(std::string_view program, const std::string& fault) {
    const std::string name(program);
    return name + ": " + oneLine(fault) + " (see '" + name + " --help')";
}

ParseOutcome parse(CLI::App& cli, const std::vector<std::string>& args, std::string_view program) {
    // CLI11 wants the arguments without the program name, last first.
    std::vector<std::string> rest(args.rbegin(), args.rend());
    // After the reversal the program's name is at the back; an empty list has none to drop.
    if (!rest.empty())
        rest.pop_back();
    ParseOutcome outcome;
    try {
        cli.parse(rest);
        outcome.parsed = true;
    } catch (const CLI::CallForHelp&) {
        outcome.output = cli.help();
    } catch (const CLI::CallForVersion& e) {
        outcome.output = e.what();
    } catch (const CLI::ParseError& e) {
        outcome.exitCode = kUsageExit;
        outcome.output = usageError(program, e.what());
    }
    return outcome;
}

}  // namespace app::cli
