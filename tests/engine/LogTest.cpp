// The one log: warnings always reach stderr, detail lines only when asked for, and a sink takes
// both.
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. Fetching the
// text also ends the capture.
std::string stderrOf(void (*say)()) {
    ::testing::internal::CaptureStderr();
    say();
    return ::testing::internal::GetCapturedStderr();
}

TEST(Log, DetailLinesReachStderrOnlyWhenPomutaVerboseAsks) {
    struct Case {
        const char* verbose;  // nullptr: unset
        bool shown;
    };
    // The variable changes between rounds of one process, so the setting has to follow its current
    // value. An empty value and "0" count as off, like an unset one.
    for (const Case& c : {Case{nullptr, false}, Case{"", false}, Case{"0", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.verbose ? c.verbose : "unset");
        if (c.verbose)
            setenv("POMUTA_VERBOSE", c.verbose, 1);
        else
            unsetenv("POMUTA_VERBOSE");
        EXPECT_EQ(engine::verboseLogging(), c.shown);
        EXPECT_EQ(stderrOf([] { engine::logDetail("app: drawing with the test renderer"); }),
                  c.shown ? "pomuta: app: drawing with the test renderer\n" : "");
        EXPECT_EQ(stderrOf([] { engine::log("audio: no audio device"); }), "pomuta: audio: no audio device\n")
            << "a warning is always shown";
    }
    // Clears the variable so that later tests in this process start with detail lines off.
    unsetenv("POMUTA_VERBOSE");
}

TEST(Log, ASinkTakesTheDetailLinesToo) {
    unsetenv("POMUTA_VERBOSE");
    std::vector<std::string> lines;
    engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
    const std::string said = stderrOf([] {
        engine::logDetail("detail");
        engine::log("warning");
    });
    // The sink holds a reference to the local lines, so it is taken out before the test ends.
    engine::setLogSink({});
    // With a sink set, nothing goes to stderr, and the sink gets the lines without the "pomuta: "
    // prefix.
    EXPECT_EQ(said, "");
    EXPECT_EQ(lines, (std::vector<std::string>{"detail", "warning"}));
}

}  // namespace
