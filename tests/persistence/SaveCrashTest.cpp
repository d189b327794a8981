// Crash safety of the saved game, with real processes: a child plays a deterministic sequence of
// game states and saves after each one; the parent kills it with SIGKILL at a moment drawn from a
// seeded generator, then checks that the store opens and holds exactly one of the saved states,
// whole, and at least the last one the child saw saved. The kill lands wherever the child happens
// to be (inside SQLite's commit or not); what must hold is the same for every moment.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <string>

#include "SaveTestSupport.h"
#include "support/RawSqlite.h"

using json = nlohmann::json;
using savetest::savedPart;

namespace {

// One step of the played sequence: state s is the result of steps 1..s. About twenty keys change
// per step, spread over the whole table, so a save that mixed two states would show.
void applyStep(GameManager& gm, int s) {
    gm.tapGenerator();
    gm.addHeroNum(static_cast<uint64_t>(s) * 1000u);
    gm.getStageInfo(s % 10)->buyNextItem();
    gm.addEnemyHistory(static_cast<EnemyType>(s % 6), savetest::kStart + s, static_cast<uint64_t>(s) * 7u,
                       s % 2 == 0, s % 3 == 0);
    gm.rareCharaGotCount[static_cast<size_t>(s % 10)] += 1;
}

struct Message {
    char tag;  // 'B': about to save state `step`; 'D': state `step` is saved
    int32_t step;
};

void send(int fd, char tag, int32_t step) {
    Message m{tag, step};
    // A pipe write this small is atomic; a short write cannot happen.
    [[maybe_unused]] ssize_t n = write(fd, &m, sizeof m);
}

// The child: continues the sequence from what the store holds, saving after every step.
[[noreturn]] void runSaver(int fd) {
    GameManager gm;
    SaveManager saver(&gm);
    if (!saver.load()) {
        savetest::endTutorial(gm);
    }
    for (int s = gm.getTotalTapGeneratorCount() + 1;; ++s) {
        applyStep(gm, s);
        send(fd, 'B', s);
        if (!saver.save()) {
            _exit(3);
        }
        send(fd, 'D', s);
    }
}

class SaveCrash : public savetest::SaveTest {
protected:
    // The expected saved fields of state s, built by one uninterrupted run.
    const json& expected(int s) {
        while (static_cast<int>(expected_.size()) <= s) {
            const int next = static_cast<int>(expected_.size());
            if (next > 0) {
                applyStep(*reference_->gm, next);
            }
            expected_.push_back(savedPart(*reference_->gm));
        }
        return expected_[static_cast<size_t>(s)];
    }

    void SetUp() override {
        SaveTest::SetUp();
        reference_ = std::make_unique<Game>();  // after SetUp: it reads the test's clock
        savetest::endTutorial(*reference_->gm);
    }

    std::unique_ptr<Game> reference_;
    std::vector<json> expected_;
};

TEST_F(SaveCrash, AKilledSaverLeavesExactlyOneWholeSavedState) {
    const bool soak = std::getenv("POMUTA_SOAK") != nullptr;
    if (std::getenv("POMUTA_SOAK_ENTRY") != nullptr && !soak) {
        GTEST_SKIP() << "the long run is for make soak";
    }
    // Bounded for the everyday run: at least 20 kills, more while the machine is quick about it.
    const int kills = soak ? 3000 : 60;
    const int minimumKills = soak ? kills : 20;
    const auto budget = std::chrono::seconds(4);
    const auto started = std::chrono::steady_clock::now();
    std::mt19937 rng(20261223u);
    int lastDone = 0;
    int killedInsideSave = 0;

    int round = 0;
    for (; round < kills && (round < minimumKills || std::chrono::steady_clock::now() - started < budget);
         ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        restartStore();  // no SQLite connection may cross fork()
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runSaver(fds[1]);
        }
        close(fds[1]);

        // Let a few saves start, then kill after a drawn delay of up to a few milliseconds.
        const int startsBeforeKill = std::uniform_int_distribution<int>(1, 4)(rng);
        const long delayMicros = std::uniform_int_distribution<long>(0, 4000)(rng);
        int begun = lastDone;
        int done = lastDone;
        int starts = 0;
        Message m{};
        while (starts < startsBeforeKill && read(fds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
            if (m.tag == 'B') {
                begun = m.step;
                ++starts;
            } else {
                done = m.step;
            }
        }
        timespec pause{0, delayMicros * 1000};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: exit " << WEXITSTATUS(status);
        while (read(fds[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m)) {
            (m.tag == 'B' ? begun : done) = m.step;
        }
        close(fds[0]);
        killedInsideSave += begun > done ? 1 : 0;

        // The store opens as it is, holds one state of the sequence, whole, and no saved one is lost.
        logs_.clear();
        Game game;
        const bool loaded = game.saver.load();
        ASSERT_TRUE(loaded || done == 0) << "the last saved state was " << done;
        const int s = game.gm->getTotalTapGeneratorCount();
        EXPECT_GE(s, done) << "a finished save is never lost";
        EXPECT_LE(s, begun) << "nothing that was not saved";
        if (loaded) {
            EXPECT_EQ(savedPart(*game.gm), expected(s)) << "state " << s << " is whole, not mixed";
        }
        EXPECT_TRUE(logs_.empty()) << allLogs();
        EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty())
            << "nothing moved aside";
        if (HasFailure()) {
            break;
        }
        lastDone = s;
    }
    restartStore();
    EXPECT_EQ(testsupport::querySql(path(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    // The kills must have hit saves in flight, or the test shows nothing.
    EXPECT_GT(killedInsideSave, 0);
    RecordProperty("kills", round);
    RecordProperty("killsInsideSave", killedInsideSave);
}

}  // namespace
