/*
 * Feeds argument lists to app::parseCommandLine and checks both kinds of answer: options when the
 * program should go on, or an exit code with text when it should stop. Help and version stop with
 * exit code 0, a bad argument with 2 and a single line of text. The fixture writes a script file
 * into a temporary folder before a test runs, and parse() puts the real paths in place of markers,
 * so argument lists can be written as constants.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace {

using app::parseCommandLine;
using app::ProgramMode;

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        script_ = dir_.str() + "/a.script";
        // The file has to exist, because a script path that is not there is refused, as
        // "/no/such/file.script" is further down.
        std::ofstream(script_) << "wait 1\n";
    }
    // Puts the program's name first, as argv[0], then swaps the markers for paths known only at
    // run time: {"--data-dir", "@dir"} becomes {"pomuta", "--data-dir", the temporary folder}. A
    // marker counts only as a whole argument. The list is taken by value, so the caller's copy
    // keeps its markers.
    app::CommandLineResult parse(std::vector<std::string> args) {
        args.insert(args.begin(), "pomuta");
        for (auto& a : args) {
            if (a == "@script")
                a = script_;
            if (a == "@dir")
                a = dir_.str();
        }
        return parseCommandLine(args);
    }
    testsupport::TempDir dir_;
    std::string script_;
};

TEST_F(CommandLineTest, NoArgumentsOpensTheWindowWithTheJvmHost) {
    auto r = parse({});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->mode, ProgramMode::Play);
    EXPECT_EQ(r.options->host, app::HostMode::Jvm);
    EXPECT_FALSE(r.options->scale);
    EXPECT_FALSE(r.options->seed);
    EXPECT_FALSE(r.options->startTime);
}

TEST_F(CommandLineTest, HeadlessScriptTakesEveryDriverOption) {
    auto r = parse({"--headless", "--script", "@script", "--seed", "7", "--start-time", "1767225600",
                    "--data-dir", "@dir", "--host", "none"});
    ASSERT_TRUE(r.options) << r.output;
    EXPECT_EQ(r.options->mode, ProgramMode::Script);
    EXPECT_EQ(r.options->scriptPath, script_);
    EXPECT_EQ(r.options->seed, 7u);
    EXPECT_EQ(r.options->startTime, 1767225600);
    EXPECT_EQ(r.options->dataDir, dir_.str());
    EXPECT_EQ(r.options->host, app::HostMode::None);
}

TEST_F(CommandLineTest, SaveSubcommandsNameTheirFileWithTheOptionsBeforeOrAfter) {
    auto before = parse({"--data-dir", "@dir", "save", "export", "out.sav"});
    ASSERT_TRUE(before.options) << before.output;
    EXPECT_EQ(before.options->mode, ProgramMode::SaveExport);
    EXPECT_EQ(before.options->saveFile, "out.sav");
    EXPECT_EQ(before.options->dataDir, dir_.str());

    auto after = parse({"save", "export", "out.sav", "--data-dir", "@dir"});
    ASSERT_TRUE(after.options) << after.output;
    EXPECT_EQ(after.options->mode, ProgramMode::SaveExport);
    EXPECT_EQ(after.options->saveFile, "out.sav");
    EXPECT_EQ(after.options->dataDir, dir_.str());

    // Import reads its file, so it is given one that exists; export's out.sav is accepted without
    // being there.
    auto i = parse({"save", "import", "@script", "--data-dir", "@dir"});
    ASSERT_TRUE(i.options) << i.output;
    EXPECT_EQ(i.options->mode, ProgramMode::SaveImport);
    EXPECT_EQ(i.options->saveFile, script_);
    EXPECT_EQ(i.options->dataDir, dir_.str());
}

TEST_F(CommandLineTest, HelpNamesTheRealOptionsTheirRangesAndTheFiles) {
    auto r = parse({"--help"});
    // No options together with exit code 0 means a finished request, not a fault; a bad argument
    // differs from it by exit code 2.
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* word :
         {"--headless", "--script FILE", "--seed N", "--start-time EPOCH", "--data-dir DIR",
          "--host jvm|none", "--scale S", "--version", "0.1 to 8", "0 to 2147483647", "0 to 4294967295",
          "save export FILE", "save import FILE", "POMUTA_DATA_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME",
          "settings.ini", "~/.local/share/pomuta"}) {
        EXPECT_NE(r.output.find(word), std::string::npos) << word << "\n" << r.output;
    }
    // CLI11's own type words mean nothing to a player.
    for (const char* word : {"TEXT", "FLOAT", "UINT", ":FILE", "INT in ["}) {
        EXPECT_EQ(r.output.find(word), std::string::npos) << word << "\n" << r.output;
    }
}

TEST_F(CommandLineTest, VersionNamesTheProgramAndSucceeds) {
    auto r = parse({"--version"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    // Compared whole, so even a trailing newline in the output would fail here.
    EXPECT_EQ(r.output, std::string{"pomuta "} + POMUTA_TEST_VERSION);
}

TEST_F(CommandLineTest, HelpNamesTheWindowsKeys) {
    const auto r = parse({"--help"});
    for (const char* key : {"Esc", "M =", "E =", "F12", "PageUp"})
        EXPECT_NE(r.output.find(key), std::string::npos) << key;
}

// One refused command line: args may hold the markers of parse(), and mentions is a piece of text
// that the message must contain.
struct BadArgs {
    std::vector<std::string> args;
    const char* mentions;
};

TEST_F(CommandLineTest, BadArgumentsExitTwoWithOneLineNamingTheFault) {
    // Several values sit just past a limit: 8.5 is above 8, and 4294967296 is 2^32, one more than
    // the largest seed. "nan" needs its own case because it compares false with both ends of a
    // range, so a plain "too small or too large" check would let it through.
    const BadArgs cases[] = {
        {{"--headless"}, "--script"},
        {{"--script", "@script"}, "--headless"},
        {{"--headless", "--script", "/no/such/file.script"}, "/no/such/file.script"},
        {{"--host", "android"}, "android"},
        {{"--scale", "0"}, "0.1 to 8"},
        {{"--scale", "8.5"}, "0.1 to 8"},
        {{"--scale", "nan"}, "--scale"},
        {{"--scale", "nine"}, "--scale"},
        {{"--start-time", "-5"}, "--start-time"},
        {{"--start-time", "99999999999"}, "0 to 2147483647"},
        {{"--seed", "lucky"}, "--seed"},
        {{"--seed", "-1"}, "0 to 4294967295"},
        {{"--seed", "4294967296"}, "0 to 4294967295"},
        {{"--quit-after-frames", "0"}, "--quit-after-frames"},
        {{"--headless", "--script", "@script", "--scale", "2"}, "--scale"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"save"}, "save"},
        {{"save", "export"}, "FILE"},
        {{"save", "export", "-"}, "'-'"},
        {{"save", "import", "-"}, "'-'"},
        {{"save", "export", ""}, "file name"},
        {{"save", "import", "/no/such/save"}, "/no/such/save"},
        {{"save", "export", "a.sav", "--scale", "2"}, "--scale"},
        {{"--headless", "save", "export", "a.sav"}, "--headless"},
        {{"save", "import", "@script", "--script", "@script"}, "--script"},
        {{"--frobnicate"}, "--frobnicate"},
        {{"save", "export", "a.sav", "--frobnicate"}, "--frobnicate"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_FALSE(r.options) << joined;
        EXPECT_EQ(r.exitCode, 2) << joined << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << joined << "\n" << r.output;
        // rfind with position 0 looks at the start alone, so this is a prefix test.
        EXPECT_EQ(r.output.rfind("pomuta: ", 0), 0u) << joined << "\n" << r.output;
        EXPECT_EQ(r.output.find('\n'), std::string::npos) << "one line: " << joined << "\n" << r.output;
    }
}

}  // namespace
