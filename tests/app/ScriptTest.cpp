/*
 * Feeds script text to app::parseScript and checks the commands and errors it returns, without
 * running anything. Commands come out in script order, each with its source line, and durations in
 * seconds are turned into frame counts at 60 per second. Bad lines become errors with a line
 * number and a message, which app::formatScriptErrors joins to the script's name.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

namespace {

using app::CommandKind;
using app::parseScript;

TEST(Script, ParsesEveryCommandWithItsArguments) {
    const auto s = parseScript(
        "# a whole script\n"
        "wait 1.5\n"
        "frames 3\n"
        "tap 320 568\n"
        "press 1 2\n"
        "move 3.5 4\n"
        "release 5 6\n"
        "drag 10 20 30 40 0.5\n"
        "tapnode tabHome\n"
        "tapnode item 2\n"
        "key back\n"
        "background\n"
        "foreground\n"
        "away 3600\n"
        "host set tuning.head Share this  # the value runs to the comment\n"
        "dump tree.json\n"
        "state state.json\n"
        "screenshot shot.png\n"
        "log hello  world\n"
        "quit\n");
    ASSERT_TRUE(s.errors.empty()) << app::formatScriptErrors("t", s.errors);
    ASSERT_EQ(s.commands.size(), 19u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].kind, CommandKind::Frames);
    EXPECT_EQ(c[0].count, 90);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].count, 3);
    EXPECT_EQ(c[2].kind, CommandKind::Tap);
    EXPECT_DOUBLE_EQ(c[2].x, 320);
    EXPECT_DOUBLE_EQ(c[2].y, 568);
    EXPECT_EQ(c[4].kind, CommandKind::Move);
    EXPECT_DOUBLE_EQ(c[4].x, 3.5);
    EXPECT_EQ(c[6].kind, CommandKind::Drag);
    EXPECT_DOUBLE_EQ(c[6].x2, 30);
    EXPECT_DOUBLE_EQ(c[6].y2, 40);
    // A drag's length is also kept in frames: 0.5 * 60 = 30.
    EXPECT_EQ(c[6].count, 30);
    EXPECT_EQ(c[7].kind, CommandKind::TapNode);
    EXPECT_EQ(c[7].text, "tabHome");
    // Without an INDEX the count is 0, so "tapnode tabHome" means the same as index 0.
    EXPECT_EQ(c[7].count, 0);
    EXPECT_EQ(c[8].count, 2);
    EXPECT_EQ(c[9].kind, CommandKind::KeyBack);
    EXPECT_EQ(c[12].kind, CommandKind::Away);
    EXPECT_EQ(c[12].count, 3600 * 60);
    EXPECT_EQ(c[13].kind, CommandKind::HostSet);
    EXPECT_EQ(c[13].text, "tuning.head");
    // The value keeps its inner space but loses the blanks before the comment.
    EXPECT_EQ(c[13].value, "Share this");
    EXPECT_EQ(c[14].kind, CommandKind::Dump);
    EXPECT_EQ(c[14].text, "tree.json");
    EXPECT_EQ(c[16].kind, CommandKind::Screenshot);
    EXPECT_EQ(c[17].kind, CommandKind::Log);
    // Both spaces between the words survive, so the log text is not rebuilt from split words.
    EXPECT_EQ(c[17].text, "hello  world");
    EXPECT_EQ(c[18].kind, CommandKind::Quit);
    EXPECT_EQ(c[18].line, 20);
}

TEST(Script, WaitRoundsToWholeFrames) {
    // Rounding goes to the nearest frame: 0.008 * 60 = 0.48 gives 0, while 0.009 * 60 = 0.54 gives
    // 1. Exponents are accepted, so 1e1 is 10 seconds.
    const std::pair<const char*, int64_t> cases[] = {
        {"wait 0", 0},  {"wait 0.008", 0}, {"wait 0.009", 1},
        {"wait 1", 60}, {"wait 0.5", 30},  {"wait 1e1", 600},
    };
    for (const auto& [line, frames] : cases) {
        const auto s = parseScript(line);
        ASSERT_TRUE(s.errors.empty()) << line;
        EXPECT_EQ(s.commands.at(0).count, frames) << line;
    }
}

TEST(Script, BlankLinesCommentsAndWindowsLineEndsAreIgnored) {
    const auto s = parseScript("\r\n   \n# only a comment\nwait 1 # trailing\r\nlog price#1 # said\n");
    ASSERT_TRUE(s.errors.empty()) << app::formatScriptErrors("t", s.errors);
    ASSERT_EQ(s.commands.size(), 2u);
    EXPECT_EQ(s.commands[0].line, 4);
    // A # inside a word is plain text; the one after a space starts the comment.
    EXPECT_EQ(s.commands[1].text, "price#1");
}

struct BadLine {
    const char* line;
    const char* mentions;
};

TEST(Script, EveryBadLineIsReportedWithItsNumber) {
    const BadLine cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"wait", "wait SECONDS"},
        {"wait soon", "'soon'"},
        {"wait -1", "negative"},
        {"wait nan", "'nan'"},
        {"wait 1 2", "wait SECONDS"},
        {"wait 99999999", "too large"},
        {"frames 1.5", "whole number"},
        {"frames -3", "whole number"},
        {"tap 1", "tap X Y"},
        {"tap x 2", "X must be a number"},
        {"drag 1 2 3 4", "drag X1 Y1 X2 Y2 SECONDS"},
        {"tapnode", "tapnode NAME [INDEX]"},
        {"tapnode a -1", "INDEX"},
        {"key home", "'home'"},
        {"background now", "expected 'background'"},
        {"away", "away SECONDS"},
        {"host ad.ready true", "host set KEY VALUE"},
        {"host set ad.ready", "host set KEY VALUE"},
        {"host set ad.ready maybe", "true|false|auto"},
        {"host set ad.outcome won", "rewarded|closed|failed"},
        {"host set post.outcome ok", "success|failure|cancel"},
        {"host set alert.answer first", "alert.answer"},
        {"host set colour red", "unknown host setting 'colour'"},
        {"dump", "dump FILE"},
        {"screenshot a.png b.png", "screenshot FILE"},
        {"quit now", "expected 'quit'"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string{"wait 1\n\n"} + c.line + "\nwait 1\n";
        const auto s = parseScript(text);
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_EQ(s.errors[0].line, 3) << c.line;
        EXPECT_NE(s.errors[0].message.find(c.mentions), std::string::npos)
            << c.line << " -> " << s.errors[0].message;
    }
}

TEST(Script, ErrorsAreFormattedAsFileAndLine) {
    const auto s = parseScript("wait 1\nfly\nwait x\n");
    ASSERT_EQ(s.errors.size(), 2u);
    const std::string text = app::formatScriptErrors("demo.script", s.errors);
    EXPECT_NE(text.find("demo.script:2: unknown command 'fly'"), std::string::npos) << text;
    EXPECT_NE(text.find("demo.script:3: "), std::string::npos) << text;
}

}  // namespace
