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
        std::ofstream(script_) << "wait 1\n";
    }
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

TEST_F(CommandLineTest, SaveSubcommandsNameTheirFile) {
    auto e = parse({"--data-dir", "@dir", "save", "export", "out.sav"});
    ASSERT_TRUE(e.options) << e.output;
    EXPECT_EQ(e.options->mode, ProgramMode::SaveExport);
    EXPECT_EQ(e.options->saveFile, "out.sav");
    EXPECT_EQ(e.options->dataDir, dir_.str());

    auto i = parse({"save", "import", "@script"});
    ASSERT_TRUE(i.options) << i.output;
    EXPECT_EQ(i.options->mode, ProgramMode::SaveImport);
}

TEST_F(CommandLineTest, HelpListsTheOptionsAndSucceeds) {
    auto r = parse({"--help"});
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    for (const char* word :
         {"--headless", "--script", "--seed", "--start-time", "--data-dir", "--host", "--scale"}) {
        EXPECT_NE(r.output.find(word), std::string::npos) << word;
    }
}

TEST_F(CommandLineTest, HelpNamesTheWindowsKeys) {
    const auto r = parse({"--help"});
    for (const char* key : {"Esc", "M =", "E =", "F12", "PageUp"})
        EXPECT_NE(r.output.find(key), std::string::npos) << key;
}

struct BadArgs {
    std::vector<std::string> args;
    const char* mentions;
};

TEST_F(CommandLineTest, BadArgumentsFailWithAMessage) {
    const BadArgs cases[] = {
        {{"--headless"}, "--script"},
        {{"--script", "@script"}, "--headless"},
        {{"--headless", "--script", "/no/such/file.script"}, "/no/such/file.script"},
        {{"--host", "android"}, "android"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "nine"}, "--scale"},
        {{"--start-time", "-5"}, "--start-time"},
        {{"--start-time", "99999999999"}, "--start-time"},
        {{"--seed", "lucky"}, "--seed"},
        {{"--headless", "--script", "@script", "--scale", "2"}, "--scale"},
        {{"--data-dir", ""}, "--data-dir"},
        {{"save"}, "save"},
        {{"save", "import", "/no/such/save"}, "/no/such/save"},
        {{"--frobnicate"}, "--frobnicate"},
    };
    for (const auto& c : cases) {
        auto r = parse(c.args);
        std::string joined;
        for (const auto& a : c.args)
            joined += a + " ";
        EXPECT_FALSE(r.options) << joined;
        EXPECT_NE(r.exitCode, 0) << joined;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << joined << "\n" << r.output;
    }
}

}  // namespace
