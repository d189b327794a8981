// The real `pomuta` program killed with SIGKILL at drawn moments of a headless run with purchases
// and trips away. Every save of that run is known: a reference run plays the script while this
// process holds a read transaction on the save, so SQLite cannot checkpoint and the -wal keeps
// every commit; each commit frame, applied to the file as it was, gives one saved state. After
// each kill the survivor must load and equal one of those states, whole, never a mix, and never
// older than the last `log mark` the run printed (each follows a finished save).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/RawSqlite.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Rows = std::map<std::string, testsupport::RawValue>;

constexpr const char* kSeed = "5";
constexpr const char* kStartTime = "1767225600";

uint32_t be32(const std::vector<char>& b, size_t at) {
    return (uint32_t{static_cast<unsigned char>(b[at])} << 24) |
           (uint32_t{static_cast<unsigned char>(b[at + 1])} << 16) |
           (uint32_t{static_cast<unsigned char>(b[at + 2])} << 8) |
           uint32_t{static_cast<unsigned char>(b[at + 3])};
}

/// The rows after each commit of `db`'s -wal, applied in order to the file's own pages.
std::vector<Rows> committedStates(const std::string& db, const std::string& scratch) {
    std::vector<char> image = testsupport::readFileBytes(db);
    const std::vector<char> wal = testsupport::readFileBytes(db + "-wal");
    std::vector<Rows> states;
    if (wal.size() < 32)
        return states;
    const uint32_t pageSize = be32(wal, 8) == 1 ? 65536 : be32(wal, 8);
    const uint32_t salt1 = be32(wal, 16), salt2 = be32(wal, 20);
    for (size_t at = 32; at + 24 + pageSize <= wal.size(); at += 24 + pageSize) {
        if (be32(wal, at + 8) != salt1 || be32(wal, at + 12) != salt2)
            break;  // a frame of an earlier generation: the log ends here
        const size_t offset = size_t{be32(wal, at) - 1} * pageSize;
        if (image.size() < offset + pageSize)
            image.resize(offset + pageSize);
        std::copy(wal.begin() + static_cast<long>(at + 24),
                  wal.begin() + static_cast<long>(at + 24 + pageSize),
                  image.begin() + static_cast<long>(offset));
        if (const uint32_t pages = be32(wal, at + 4); pages != 0) {
            image.resize(size_t{pages} * pageSize);
            testsupport::writeFileBytes(scratch, image);
            states.push_back(testsupport::readKv(scratch));
            for (const char* suffix : {"", "-wal", "-shm"})
                fs::remove(scratch + suffix);
        }
    }
    return states;
}

struct Child {
    pid_t pid = -1;
    int out = -1;  // the program's stdout
};

/// Starts the program on `script` in `dataDir`; stderr goes to dataDir/../stderr.
Child start(const std::string& script, const std::string& dataDir) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const std::string errPath = fs::path(dataDir).parent_path().string() + "/stderr";
    // Everything the child needs is built before fork: between fork and exec it only calls what
    // is safe in a process that may have had other threads.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
            entry.rfind("POMUTA_ASSETS_DIR=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.push_back(std::string("POMUTA_ASSETS_DIR=") + POMUTA_TEST_ASSETS);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::vector<std::string> args = {POMUTA_PROGRAM, "--headless", "--script",   script,
                                           "--host",       "none",       "--seed",     kSeed,
                                           "--start-time", kStartTime,   "--data-dir", dataDir};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0)
            dup2(err, 2);
        close(fds[0]);
        execve(POMUTA_PROGRAM, argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    return Child{pid, fds[0]};
}

/// Everything the program printed, once it has ended; its exit status in `status`.
std::string finish(Child run, int& status) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(run.out, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(run.out);
    waitpid(run.pid, &status, 0);
    return text;
}

int lastMark(const std::string& out) {
    int mark = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("script: mark ", 0) == 0)
            mark = std::stoi(line.substr(13));
    }
    return mark;
}

class ProgramKill : public ::testing::Test {
protected:
    /// A fresh data folder holding the rich save, in WAL mode, with an empty -wal.
    std::string freshDataDir(const std::string& name) {
        const std::string dir = work_.str() + "/" + name + "/data";
        fs::create_directories(dir);
        std::ifstream sql(POMUTA_SOURCE_DIR "/tests/scripts/e2e_rich_save.sql");
        std::stringstream text;
        text << sql.rdbuf();
        testsupport::execSql(dir + "/save.sqlite3", text.str() + ";PRAGMA journal_mode = WAL");
        return dir;
    }
    std::string script(const std::string& name, int upToMark) {
        std::ifstream in(POMUTA_SOURCE_DIR "/tests/app/kill_loop.script");
        std::string text;
        for (std::string line; std::getline(in, line);) {
            text += line + "\n";
            if (upToMark > 0 && line == "log mark " + std::to_string(upToMark))
                break;
        }
        const std::string path = work_.str() + "/" + name;
        std::ofstream(path) << text << "quit\n";
        return path;
    }
    /// Index of the latest saved state equal to `rows`, or nothing.
    std::optional<size_t> indexOf(const Rows& rows) const {
        for (size_t i = states_.size(); i-- > 0;) {
            if (states_[i] == rows)
                return i;
        }
        return std::nullopt;
    }

    testsupport::TempDir work_;
    std::vector<Rows> states_;  // state 0: the file before the run
};

TEST_F(ProgramKill, EverySurvivorLoadsAsOneWholeSavedState) {
    const bool soak = std::getenv("POMUTA_SOAK") != nullptr;
    if (std::getenv("POMUTA_SOAK_ENTRY") != nullptr && !soak)
        GTEST_SKIP() << "the long run is for make soak";
    const int kills = soak ? 400 : 5;

    // The reference run, with a reader holding the log open.
    const std::string fullScript = script("full.script", 0);
    const std::string refDir = freshDataDir("reference");
    const std::string refDb = refDir + "/save.sqlite3";
    states_.push_back(testsupport::readKv(refDb));
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open_v2(refDb.c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto began = std::chrono::steady_clock::now();
    int status = 0;
    const std::string refOut = finish(start(fullScript, refDir), status);
    const auto runTime = std::chrono::steady_clock::now() - began;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << refOut;
    const int marks = lastMark(refOut);
    ASSERT_EQ(marks, 9) << refOut;
    for (Rows& rows : committedStates(refDb, work_.str() + "/scratch.sqlite3"))
        states_.push_back(std::move(rows));
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    ASSERT_GE(states_.size(), 10u) << "every purchase and every leaving saves";

    // Where a mark stands in the sequence: the same run stopped right after it (asked only for the
    // marks the kills reach).
    std::map<int, size_t> markIndex{{0, 0}};
    auto indexOfMark = [&](int m) -> size_t {
        if (auto known = markIndex.find(m); known != markIndex.end())
            return known->second;
        const std::string dir = freshDataDir("mark" + std::to_string(m));
        int exit = 0;
        const std::string out = finish(start(script("mark" + std::to_string(m) + ".script", m), dir), exit);
        EXPECT_EQ(lastMark(out), m);
        const auto at = indexOf(testsupport::readKv(dir + "/save.sqlite3"));
        EXPECT_TRUE(at.has_value()) << "the run is the same every time, up to mark " << m;
        return markIndex[m] = at.value_or(0);
    };

    const std::string loadScript = work_.str() + "/load.script";
    std::ofstream(loadScript) << "frames 2\nstate " << work_.str() << "/loaded.json\nquit\n";
    std::mt19937 rng(20261226u);
    const auto longest = std::chrono::duration_cast<std::chrono::microseconds>(runTime).count() * 11 / 10;
    int survivors = 0, lost = 0, mixed = 0, insideRun = 0;
    std::map<size_t, int> reached;  // survivors by saved state
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        const std::string dir = freshDataDir("kill" + std::to_string(k));
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<long>(0, longest)(rng));
        Child run = start(fullScript, dir);
        std::this_thread::sleep_for(delay);
        kill(run.pid, SIGKILL);
        const std::string out = finish(run, status);
        insideRun += WIFSIGNALED(status) ? 1 : 0;

        const Rows rows = testsupport::readKv(dir + "/save.sqlite3");
        const auto at = indexOf(rows);
        const int mark = lastMark(out);
        if (!at) {
            ++mixed;
            ADD_FAILURE() << "the survivor holds no state the run saved";
        } else if (*at < indexOfMark(mark)) {
            ++lost;
            ADD_FAILURE() << "state " << *at << " is older than the save before mark " << mark;
        } else {
            ++survivors;
            ++reached[*at];
        }
        EXPECT_TRUE(testsupport::filesStartingWith(dir, "save.sqlite3.").empty()) << "nothing set aside";

        // And the game itself takes it up.
        fs::remove(work_.str() + "/loaded.json");
        const std::string loadOut = finish(start(loadScript, dir), status);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << loadOut;
        std::ifstream loaded(work_.str() + "/loaded.json");
        const nlohmann::json state = nlohmann::json::parse(loaded);
        EXPECT_EQ(state["tutorialState"], 4);
        EXPECT_EQ(std::to_string(state["generatorNum"].get<int>()), rows.at("generatorNum").text);
        EXPECT_EQ(std::to_string(state["caseNum"].get<int>()), rows.at("caseNum").text);
        fs::remove_all(fs::path(dir).parent_path());
        if (HasFailure())
            break;
    }
    std::string spread;
    for (const auto& [state, n] : reached)
        spread += " " + std::to_string(state) + ":" + std::to_string(n);
    std::printf(
        "kill loop: %d kills (%d inside the run), %d survivors, %d lost, %d mixed; %zu saved states; "
        "survivors by state:%s\n",
        kills, insideRun, survivors, lost, mixed, states_.size(), spread.c_str());
    RecordProperty("kills", kills);
    RecordProperty("survivors", survivors);
    EXPECT_EQ(lost + mixed, 0);
}

}  // namespace
