// The store as the real `pomuta` program meets it, process against process: one game per data
// folder, a clean exit that leaves the latest progress in the database file alone, and the
// headless `state` telling how the store fares.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "persistence/DataFolderLock.h"
#include "support/RawSqlite.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

ProgramRun runPomuta(const std::string& args) {
    ProgramRun r;
    const std::string command = std::string(POMUTA_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buf[4096];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        r.output.append(buf, n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A save past the tutorial, written by plain SQL as another tool would.
const char* const kSave =
    "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
    "INSERT INTO kv VALUES ('tutorialState', 4), ('debutDate', '1767222000'),"
    "('lastUpdateTime', '1767225600'), ('currentHeroNum', '10000000'), ('totalHeroNum', '10000000'),"
    "('caseNum', 1), ('generatorNum', 0)";

class StoreProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = tmp_.str() + "/data";
        fs::create_directories(data_);
    }
    std::string save() const { return data_ + "/save.sqlite3"; }
    std::string script(const std::string& name, const std::string& text) {
        const std::string p = tmp_.str() + "/" + name;
        writeText(p, text);
        return p;
    }
    std::string headless(const std::string& scriptPath) const {
        return "--headless --host none --seed 1 --start-time 1767225600 --data-dir " + data_ + " --script " +
               scriptPath;
    }

    testsupport::TempDir tmp_;
    std::string data_;
};

// Another process holds the folder while the test runs the program against it.
class FolderHolder {
public:
    explicit FolderHolder(const std::string& dir) {
        int ready[2];
        int release[2];
        if (pipe(ready) != 0 || pipe(release) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);  // else the read below never sees the parent let go
            std::string why;
            auto lock = DataFolderLock::acquire(dir, &why);
            char c = lock ? 'y' : 'n';
            [[maybe_unused]] ssize_t w = write(ready[1], &c, 1);
            [[maybe_unused]] ssize_t r = read(release[0], &c, 1);
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char c = 0;
        held_ = read(ready[0], &c, 1) == 1 && c == 'y';
        close(ready[0]);
    }
    ~FolderHolder() {
        if (pid_ > 0) {
            close(release_);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    bool held() const { return held_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

TEST_F(StoreProcessTest, ASecondGameOnTheFolderSaysWhoHasItAndExitsWhileExportStillWorks) {
    testsupport::execSql(save(), kSave);
    const std::string play = script("play.script", "frames 2\nbackground\nquit\n");
    {
        FolderHolder other(data_);
        ASSERT_TRUE(other.held());

        const ProgramRun second = runPomuta(headless(play));
        EXPECT_NE(second.exitCode, 0) << second.output;
        EXPECT_NE(second.output.find("already running"), std::string::npos) << second.output;
        EXPECT_NE(second.output.find("process " + std::to_string(other.pid())), std::string::npos)
            << second.output;

        const std::string copy = tmp_.str() + "/copy.save";
        const ProgramRun exported = runPomuta("--data-dir " + data_ + " save export " + copy);
        EXPECT_EQ(exported.exitCode, 0) << exported.output;
        EXPECT_EQ(testsupport::readKv(copy).at("currentHeroNum").text, "10000000");

        const ProgramRun imported = runPomuta("--data-dir " + data_ + " save import " + copy);
        EXPECT_NE(imported.exitCode, 0) << imported.output;
        EXPECT_NE(imported.output.find("already running"), std::string::npos) << imported.output;
    }
    // The holder is gone: the folder is free again, whatever it left in the lock file.
    const ProgramRun alone = runPomuta(headless(play));
    EXPECT_EQ(alone.exitCode, 0) << alone.output;
}

TEST_F(StoreProcessTest, ACleanExitLeavesTheLatestProgressInTheDatabaseFileAlone) {
    testsupport::execSql(save(), kSave);
    // The return replays the 100 s and moves the last update there; the background saves it.
    const std::string play = script("play.script", "wait 100\nbackground\nforeground\nbackground\nquit\n");
    const ProgramRun run = runPomuta(headless(play));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(save() + "-wal") && fs::file_size(save() + "-wal") > 0) << "folded into the file";

    // The file alone, as a copy to another machine would carry it.
    const std::string lone = tmp_.str() + "/lone/save.sqlite3";
    fs::create_directories(fs::path(lone).parent_path());
    fs::copy_file(save(), lone);
    const auto rows = testsupport::readKv(lone);
    ASSERT_EQ(rows.count("lastUpdateTime"), 1u);
    EXPECT_EQ(rows.at("lastUpdateTime").text, "1767225700");
    EXPECT_EQ(rows.count("latestSeenTime"), 1u);
}

TEST_F(StoreProcessTest, TheStateTellsWhenSavingIsOffAndWhy) {
    // A save from a newer version: played from, never written.
    testsupport::execSql(save(), std::string(kSave) +
                                     ";CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
                                     "INSERT INTO meta VALUES('schema_version', 99)");
    const auto before = testsupport::readFileBytes(save());
    const std::string state = tmp_.str() + "/state.json";
    const std::string play = script("play.script", "frames 2\nbackground\nforeground\nstate " + state + "\n");
    const ProgramRun run = runPomuta(headless(play));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("newer version"), std::string::npos) << "on stderr too: " << run.output;

    std::ifstream in(state);
    const nlohmann::json s = nlohmann::json::parse(in);
    EXPECT_EQ(s.at("store").at("saving"), false);
    EXPECT_NE(s.at("store").at("reason").get<std::string>().find("newer version"), std::string::npos);
    EXPECT_EQ(s.at("currentHeroNum"), 10000000u) << "the newer save is played from";
    EXPECT_EQ(testsupport::readFileBytes(save()), before) << "and never written";
}

}  // namespace
