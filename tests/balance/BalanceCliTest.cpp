// The command line: a run writes its three files, bad arguments give one clear error and write
// nothing, and --tune goes through the desktop host shell in a real embedded JVM.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BalanceCli.h"
#include "support/DesktopHostFixture.h"
#include "support/TempDir.h"

namespace {

// The exit code and both streams, kept apart because the tests check which text goes where.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Calls the command's main function inside the test process, with string streams in place of the
// console. Environment variables set by a test are therefore seen by the command as well.
CliRun run(std::vector<std::string> args) {
    // The first argument is the program's name, as in a real command line, so the tests pass only
    // what follows it.
    args.insert(args.begin(), "pomuta-balance");
    std::ostringstream out, err;
    const int code = balance::balanceMain(args, out, err);
    return {code, out.str(), err.str()};
}

TEST(BalanceCli, WritesTheCsvThePlotAndTheSummary) {
    testsupport::TempDir dir;
    const auto out = dir.path() / "balance";  // created by the run
    const CliRun r = run({"--days", "0.5", "--strategy", "greedy", "--out", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* name : {"balance.csv", "balance.png", "summary.txt"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(out / name)) << name;
        // The floor of 100 bytes catches a file that was created but hardly filled.
        EXPECT_GT(std::filesystem::file_size(out / name), 100u) << name;
    }
    std::ifstream summary(out / "summary.txt");
    std::stringstream text;
    text << summary.rdbuf();
    // The file's whole text must appear in the output as one unbroken piece. Other output may
    // stand around it.
    EXPECT_NE(r.out.find(text.str()), std::string::npos) << "the summary is also printed";
    EXPECT_NE(r.err.find("pomuta-balance: day"), std::string::npos) << "progress on the error stream";
}

TEST(BalanceCli, QuietRunShowsNoProgressAndSvgIsAsked) {
    testsupport::TempDir dir;
    const CliRun r =
        run({"--days", "0.2", "--strategy", "value", "--plot-format", "svg", "-q", "--out", dir.str()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Quiet must leave the error stream completely empty, while the summary still goes to the
    // normal output.
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "balance.svg"));
    EXPECT_NE(r.out.find("strategy value"), std::string::npos);
}

TEST(BalanceCli, UsageErrorsExitTwoWithOneLineAndWriteNothing) {
    testsupport::TempDir dir;
    // The test never creates this folder, so its presence at the end would show that one of the
    // refused runs wrote something.
    const std::string out = (dir.path() / "out").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Many values lie just past a limit: 4294967296 is one more than the largest seed, and 20
    // sessions of 60 minutes need 20 hours where only 16 are awake. The start time 2147400000 is
    // 83647 seconds, less than a day, before signed 32-bit time ends at 2147483647.
    const std::vector<Case> cases = {
        {{"--strategy", "random"}, "--strategy: random not in {greedy,value,script}"},
        {{"--strategy", "script"}, "--strategy script needs --script FILE"},
        {{"--days", "0"}, "--days: must be a number above 0, not '0'"},
        {{"--days", "ten"}, "--days: must be a number above 0, not 'ten'"},
        {{"--session-minutes", "-5"}, "--session-minutes: must be a number above 0"},
        {{"--sample", "inf"}, "--sample: must be a number above 0, not 'inf'"},
        {{"--fps", "0"}, "--fps: 0 is out of range (1 to 1000)"},
        {{"--tap-rate", "100"}, "--tap-rate: 100 is out of range (0 to 60)"},
        {{"--tap-rate", "nan"}, "--tap-rate: nan is out of range (0 to 60)"},
        {{"--awake-hours", "25"}, "--awake-hours: 25 is out of range (0.01 to 24)"},
        {{"--seed", "-1"}, "--seed: -1 is out of range (0 to 4294967295)"},
        {{"--seed", "4294967296"}, "--seed: 4294967296 is out of range"},
        {{"--start-time", "soon"}, "--start-time: 'soon' is not a number"},
        {{"--days"}, "--days"},
        {{"extra"}, "extra"},
        {{"--sessions-per-day", "20", "--session-minutes", "60"},
         "(20 of 60 min) do not fit in 16 awake hours"},
        {{"--start-time", "2147400000"}, "before 2038-01-19"},
        {{"--script", "/nonexistent/plan.txt", "--strategy", "script"}, "/nonexistent/plan.txt"},
        {{"--tune", "eal=true"}, "only sbc (boost multiplier), sbt (boost seconds) and sbi"},
        {{"--tune", "sbc=fast"}, "--tune sbc wants a number"},
        {{"--tune", "sbt=1.5"}, "--tune sbt wants whole seconds"},
        {{"--tune", "sbi=99999999999"}, "--tune sbi wants whole seconds"},
        {{"--tune", "sbc"}, "--tune wants KEY=VALUE"},
        {{"--plot-format", "jpg"}, "--plot-format"},
        {{"--bogus"}, "--bogus"},
        {{"--drive-off", "3", "--no-drive-off"}, "--drive-off and --no-drive-off exclude each other"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Added after the case's own arguments, so a lone "--days" is followed by another option
        // and not by a value.
        args.insert(args.end(), {"--out", out});
        const CliRun r = run(args);
        EXPECT_EQ(r.code, 2) << c.message;
        // A search backwards from position 0 can match only at the start, so this means "begins
        // with".
        EXPECT_EQ(r.err.rfind("pomuta-balance: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("(see 'pomuta-balance --help')\n"), std::string::npos) << r.err;
        // The first line break must also be the last character, which allows exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(out)) << "nothing written for a refused command line";
}

TEST(BalanceCli, BadScriptAndUnwritableFolderFailWithoutOutputs) {
    testsupport::TempDir dir;
    const auto script = dir.path() / "plan.txt";
    // The temporary stream closes at the end of the statement, so the script is complete before
    // the run reads it. Its second line is the bad one, hence the ":2:" in the expected message.
    std::ofstream(script) << "stage 0\ngenerator 9\n";
    CliRun r = run({"--strategy", "script", "--script", script.string(), "--days", "0.1", "--out",
                    (dir.path() / "a").string()});
    // Exit code 1 is for a well-formed command line whose work fails; code 2 is for usage errors.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(script.string() + ":2: generator must be"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "a" / "balance.csv"));

    // A plain file takes the name of the output folder, so the folder cannot be created.
    const auto file = dir.path() / "taken";
    std::ofstream(file) << "a file, not a folder";
    r = run({"--days", "0.1", "--out", file.string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("cannot create the output folder"), std::string::npos) << r.err;
}

TEST(BalanceCli, HelpNamesTheOptionsWithTheirValuesAndRanges) {
    const CliRun r = run({"--help"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    for (const char* words : {"--days D", "--strategy greedy|value|script", "--script FILE", "--seed N",
                              "0 to 4294967295", "--tune KEY=VALUE", "--out DIR", "--fps N", "1 to 1000",
                              "--plot-format png|svg", "--version", "Exit status: 0 done, 1 failed, 2"}) {
        EXPECT_NE(r.out.find(words), std::string::npos) << words;
    }
    // CLI11's own type words say nothing to a player.
    for (const char* words : {"FLOAT", "INT", "TEXT", "UINT", "POSITIVE", "in [", "Excludes"}) {
        // The search is case-sensitive and covers the whole help text, so an option's description
        // must not contain these words in capitals either.
        EXPECT_EQ(r.out.find(words), std::string::npos) << words << " in\n" << r.out;
    }
}

TEST(BalanceCli, VersionIsOneLineOnTheOutput) {
    const CliRun r = run({"--version"});
    EXPECT_EQ(r.code, 0);
    // The version macro has to be a string literal, as it is joined with its neighbours at compile
    // time. Comparing the complete output rules out any further line.
    EXPECT_EQ(r.out, "pomuta-balance " POMUTA_VERSION "\n");
    EXPECT_EQ(r.err, "");
}

// For runs that need the Java host shell. The setup is repeated before each test of this group.
class BalanceCliWithHost : public ::testing::Test {
protected:
    // The command starts the host shell itself, from this jar.
    void SetUp() override {
        // The last argument replaces a value that is already set, such as the missing jar that
        // another test puts there.
        setenv("POMUTA_HOST_JAR", POMUTA_DESKTOP_HOST_JAR, 1);
        testsupport::prepareDesktopHost();
    }
};

TEST_F(BalanceCliWithHost, TuningValuesReachTheGameThroughTheHostShell) {
    testsupport::TempDir dir;
    // A single session of 20 minutes gives 1200 seconds of play without a break. The boosts listed
    // below come 451 seconds apart, so a fourth would fall at 1391 seconds, after the end.
    const CliRun r = run({"--days", "1", "--sessions-per-day", "1", "--session-minutes", "20", "-q", "--tune",
                          "sbc=3.5", "--tune", "sbt=120", "--tune", "sbi=300", "--out", dir.str()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("remote values: sbc 3.5, sbt 120 s, sbi 300 s"), std::string::npos) << r.out;
    // An ad of 30 s, 120 s of boost and 300 s of waiting: boosts at 38 s, 489 s and 940 s of the
    // 20 minutes (the default waits give one).
    EXPECT_NE(r.out.find("Boosts: 3;"), std::string::npos) << r.out;
}

TEST_F(BalanceCliWithHost, UnsoundTuningFallsBackToTheGamesDefault) {
    testsupport::TempDir dir;
    // The game writes its message to the process's real error stream and not to the string stream
    // handed to the command, so that stream has to be captured separately.
    testing::internal::CaptureStderr();
    const CliRun r = run({"--days", "0.1", "-q", "--tune", "sbc=-1", "--out", dir.str()});
    // Taken before the first assertion, so the capture ends even if the run failed.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(r.code, 0) << r.err;
    // The value -1 is a number and passes the command line's own check. The game then turns it
    // down and keeps 2, and the run still succeeds.
    EXPECT_NE(r.out.find("remote values: sbc 2,"), std::string::npos) << r.out;
    EXPECT_NE(log.find("remote value \"sbc\""), std::string::npos)
        << "the game says it ignored the value: " << log;
}

TEST(BalanceCliNoHost, TuningIsRefusedWhenTheHostShellCannotStart) {
    testsupport::TempDir dir;
    // Both the jar and the Java folder are pointed at paths that do not exist, so the host shell
    // cannot start even on a machine with Java installed.
    setenv("POMUTA_HOST_JAR", (dir.path() / "no-such.jar").c_str(), 1);
    setenv("JAVA_HOME", (dir.path() / "no-jdk").c_str(), 1);
    const CliRun r = run({"--days", "0.1", "--tune", "sbc=3", "--out", (dir.path() / "out").string()});
    // The option itself is well formed, so this is a failed run with code 1 and not a usage error
    // with code 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("--tune needs the Java host shell"), std::string::npos) << r.err;
    // The run must stop instead of going on with default values, which would leave results that
    // look tuned.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "balance.csv"));
}

}  // namespace
