/*
 * Drives the UserDefault key-value store against real SQLite files in a temporary directory, from
 * plain reads and writes to saves that are damaged, locked, unreachable or of a newer schema. A
 * typical test changes values through the singleton, flushes, drops the instance and then inspects
 * the file through raw helpers that bypass the store, so that memory and disk are judged
 * separately. Values are set in memory and reach the file only with flush(), hence the order set,
 * flush, destroy, read. Tests that inject faults create a FaultyVfs before the store opens and
 * destroy the store before that object leaves scope.
 */
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "support/FaultyVfs.h"
#include "support/RawSqlite.h"
#include "support/TempDir.h"

using engine::UserDefault;
using testsupport::RawValue;

namespace {

// Gives a test its own data directory, a store that starts from nothing and a record of the log
// lines. The store is a process-wide singleton, so isolation between tests rests on destroying it
// both before and after the body.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This directory is not created here: one test checks that the store makes it, and tests
        // that plant a file by hand must call create_directories first.
        dataDir_ = tmp_.str() + "/nested/data";
        engine::FileUtils::getInstance()->setWritablePath(dataDir_);
        // Drops an instance an earlier test may have left, so the next store() starts anew under
        // the path just set.
        UserDefault::destroyInstance();
        // The sink captures this, so it has to be replaced before the fixture goes away; TearDown
        // does that.
        engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
    }
    void TearDown() override {
        // The store goes first, so that lines it logs while closing still land in a living
        // fixture; only then is the sink replaced.
        UserDefault::destroyInstance();
        engine::setLogSink({});
    }

    // Asks for the instance on each call instead of caching the pointer, which would dangle after
    // destroyInstance().
    UserDefault* store() { return UserDefault::getInstance(); }
    std::string path() const { return dataDir_ + "/save.sqlite3"; }
    // Throws away the state in memory and starts a new instance, so later reads show what the file
    // holds. It does not flush: changes still pending are lost, which one test relies on.
    void reopen() {
        UserDefault::destroyInstance();
        store()->isOpen();
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logs_) {
            if (l.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // Joined text for failure messages, so that a failed expectation shows what the store
    // reported.
    std::string allLogs() const {
        std::string s;
        for (const auto& l : logs_) {
            s += l + "\n";
        }
        return s;
    }

    testsupport::TempDir tmp_;
    std::string dataDir_;
    // Grows during the whole test. Tables that look for a line in each case clear it first, or a
    // line from an earlier case would satisfy the check.
    std::vector<std::string> logs_;
};

TEST_F(UserDefaultTest, CreatesTheMissingDataDirectoryOnFirstUse) {
    // Without this precondition the test would pass even if the store created nothing.
    ASSERT_FALSE(std::filesystem::exists(dataDir_));
    EXPECT_TRUE(store()->isOpen());
    EXPECT_TRUE(std::filesystem::is_regular_file(path()));
}

TEST_F(UserDefaultTest, EachTypeRoundTripsThroughTheFileWithItsSqlType) {
    struct Case {
        const char* key;
        std::function<void(UserDefault*)> set;
        // The default passed to the getter differs from the stored value in each row, so a key
        // that got lost cannot look like a successful read.
        std::function<bool(UserDefault*)> readsBack;
        // SQL type and text as the raw reader sees them; a bool is expected as integer 1 or 0.
        RawValue stored;
    };
    // INT_MIN covers the lower end of the int range. 18446744073709551615 is 2^64 - 1, above
    // SQLite's largest integer 9223372036854775807, so it keeps its digits only if it stays text.
    // The empty string must still count as a present key, which is why that row asks hasKey() too.
    const std::vector<Case> cases = {
        {"flagOn",
         [](UserDefault* s) { s->setBoolForKey("flagOn", true); },
         [](UserDefault* s) { return s->getBoolForKey("flagOn", false); },
         {"integer", "1"}},
        {"flagOff",
         [](UserDefault* s) { s->setBoolForKey("flagOff", false); },
         [](UserDefault* s) { return !s->getBoolForKey("flagOff", true); },
         {"integer", "0"}},
        {"minInt",
         [](UserDefault* s) { s->setIntegerForKey("minInt", INT_MIN); },
         [](UserDefault* s) { return s->getIntegerForKey("minInt", 0) == INT_MIN; },
         {"integer", "-2147483648"}},
        {"real",
         [](UserDefault* s) { s->setDoubleForKey("real", 0.1); },
         [](UserDefault* s) { return s->getDoubleForKey("real", 0.0) == 0.1; },
         {"real", "0.1"}},
        {"big",
         [](UserDefault* s) { s->setStringForKey("big", "18446744073709551615"); },
         [](UserDefault* s) { return s->getStringForKey("big", "") == "18446744073709551615"; },
         {"text", "18446744073709551615"}},
        {"japanese",
         [](UserDefault* s) { s->setStringForKey("japanese", "ぽむた"); },
         [](UserDefault* s) { return s->getStringForKey("japanese", "") == "ぽむた"; },
         {"text", "ぽむた"}},
        {"empty",
         [](UserDefault* s) { s->setStringForKey("empty", ""); },
         [](UserDefault* s) { return s->hasKey("empty") && s->getStringForKey("empty", "x").empty(); },
         {"text", ""}},
    };
    for (const auto& c : cases) {
        c.set(store());
    }
    // The flush has to come before reopen(), which discards pending changes.
    ASSERT_TRUE(store()->flush());
    reopen();
    const auto rows = testsupport::readKv(path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(c.readsBack(store()));
        // Checked first because at() throws on a missing key, which would end the test without
        // naming the cause.
        ASSERT_EQ(rows.count(c.key), 1u);
        EXPECT_EQ(rows.at(c.key), c.stored);
    }
    // Nothing beyond the keys set here may sit in kv, such as bookkeeping rows of the store.
    EXPECT_EQ(rows.size(), cases.size());
}

TEST_F(UserDefaultTest, MissingKeysAnswerTheCallersDefault) {
    // The defaults are values that a zeroed result would not give, so the answer must come from
    // the argument.
    EXPECT_TRUE(store()->getBoolForKey("none", true));
    EXPECT_EQ(store()->getIntegerForKey("none", -7), -7);
    EXPECT_EQ(store()->getDoubleForKey("none", 2.5), 2.5);
    EXPECT_EQ(store()->getStringForKey("none", "fallback"), "fallback");
    // Asked after the four getters, so it also shows that reading with a default does not create
    // the key.
    EXPECT_FALSE(store()->hasKey("none"));
}

TEST_F(UserDefaultTest, ChangesThatAreNotFlushedNeverReachTheFile) {
    store()->setIntegerForKey("kept", 1);
    ASSERT_TRUE(store()->flush());
    // The file holds kept = 1 at this point; 2 exists only in memory and goes with the instance,
    // so 1 comes back after reopen().
    store()->setIntegerForKey("kept", 2);
    store()->setIntegerForKey("lost", 3);
    reopen();
    EXPECT_EQ(store()->getIntegerForKey("kept", 0), 1);
    EXPECT_FALSE(store()->hasKey("lost"));
}

TEST_F(UserDefaultTest, DeletedKeysLeaveTheFile) {
    store()->setStringForKey("a", "1");
    store()->setStringForKey("b", "2");
    ASSERT_TRUE(store()->flush());
    store()->deleteValueForKey("a");
    // The deletion shows in memory at once; the file follows with the next flush.
    EXPECT_FALSE(store()->hasKey("a"));
    ASSERT_TRUE(store()->flush());
    const auto rows = testsupport::readKv(path());
    EXPECT_EQ(rows.count("a"), 0u);
    EXPECT_EQ(rows.count("b"), 1u);
}

TEST_F(UserDefaultTest, FlushWritesOnlyWhatChanged) {
    // Has to exist before the first store() call so that the store's connection opens while it is
    // in place.
    testsupport::FaultyVfs vfs;
    for (int i = 0; i < 50; ++i) {
        store()->setIntegerForKey("k" + std::to_string(i), i);
    }
    ASSERT_TRUE(store()->flush());

    // The flush above has written already, so the zero counts expected below hold only if counting
    // restarts here.
    vfs.arm(0);
    for (int i = 0; i < 50; ++i) {
        store()->setIntegerForKey("k" + std::to_string(i), i);  // same values again
    }
    EXPECT_TRUE(store()->flush());
    // Setting a value equal to the current one must not mark the key as changed: fifty such calls
    // leave the flush with nothing to do, and it still answers true.
    EXPECT_EQ(vfs.writes(), 0);
    EXPECT_EQ(vfs.syncs(), 0);

    store()->setIntegerForKey("k7", 700);
    EXPECT_TRUE(store()->flush());
    EXPECT_GT(vfs.writes(), 0);
    EXPECT_EQ(vfs.syncs(), 1) << "one transaction, one durable sync of the log";
    UserDefault::destroyInstance();
}

TEST_F(UserDefaultTest, FailedFlushKeepsThePreviousStateAndRetriesLater) {
    testsupport::FaultyVfs vfs;
    store()->setStringForKey("a", "old");
    store()->setStringForKey("b", "old");
    ASSERT_TRUE(store()->flush());

    store()->setStringForKey("a", "new");
    store()->setStringForKey("b", "new");
    // The fault stays on until disarm(), so the flush cannot get through by trying again on its
    // own.
    vfs.arm(1, SQLITE_FULL, /*sticky=*/true);
    EXPECT_FALSE(store()->flush());
    // Shows that the flush failed because of the injected fault and not for some other reason.
    EXPECT_TRUE(vfs.fired());
    EXPECT_TRUE(logged("not saved")) << allLogs();
    EXPECT_TRUE(logged("full")) << allLogs();
    EXPECT_EQ(store()->getStringForKey("a", ""), "new") << "memory keeps the new state";
    // Both keys are compared because a half-applied flush would show one old and one new value;
    // the two changes must land together or not at all.
    auto rows = testsupport::readKv(path());
    EXPECT_EQ(rows.at("a").text, "old");
    EXPECT_EQ(rows.at("b").text, "old");

    vfs.disarm();
    // No setter runs between the failed flush and this one, so success here with both new values
    // in the file means the failed flush kept its changes pending.
    EXPECT_TRUE(store()->flush());
    rows = testsupport::readKv(path());
    EXPECT_EQ(rows.at("a").text, "new");
    EXPECT_EQ(rows.at("b").text, "new");
    UserDefault::destroyInstance();
}

TEST_F(UserDefaultTest, TheFlushObserverHearsOnlyOfFlushesThatReachedTheFile) {
    int heard = 0;
    // The observer is set on the class, not on an instance, and captures a local by reference. The
    // count should go 0 after an empty flush, 1 after a real one, still 1 after a failed one and 2
    // after the retry.
    UserDefault::setFlushObserver([&] { ++heard; });
    testsupport::FaultyVfs vfs;
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(heard, 0) << "nothing pending, nothing written";

    store()->setIntegerForKey("a", 1);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(heard, 1);

    store()->setIntegerForKey("a", 2);
    vfs.arm(1, SQLITE_IOERR_WRITE, /*sticky=*/true);
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(heard, 1) << "a failed flush must not be copied out as a save";

    vfs.disarm();
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(heard, 2);
    // Cleared before heard goes out of scope, since the observer would otherwise refer to a dead
    // variable.
    UserDefault::setFlushObserver({});
    UserDefault::destroyInstance();
}

TEST_F(UserDefaultTest, ASaveOutOfReachAtStartIsKeptAsideBeforeTheFirstFlush) {
    store()->setIntegerForKey("old", 1);
    store()->setIntegerForKey("mine", 1);
    ASSERT_TRUE(store()->flush());
    UserDefault::destroyInstance();
    // Taken while no store is open, to compare later with the file that was moved aside.
    const auto previous = testsupport::readKv(path());

    testsupport::FaultyVfs vfs;
    vfs.arm(1, SQLITE_IOERR, /*sticky=*/true);  // every open at start, for writing or for reading
    EXPECT_FALSE(store()->isOpen());
    EXPECT_TRUE(logged("cannot open")) << allLogs();
    // Nothing could be loaded, so the store runs from empty memory and gives the caller's default,
    // although the file holds old = 1.
    EXPECT_EQ(store()->getIntegerForKey("old", -1), -1);
    // The trailing dot in the prefix matters: it matches names of files set aside but not SQLite's
    // own save.sqlite3-wal and save.sqlite3-shm.
    EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty())
        << "not damaged: left alone";

    store()->setIntegerForKey("mine", 2);
    vfs.disarm();
    // The file can be reached again, but this run has not seen its contents. The flush therefore
    // moves it aside and writes a fresh file that holds mine = 2 and no old key, instead of
    // merging two histories.
    EXPECT_TRUE(store()->flush());
    EXPECT_TRUE(store()->isOpen());
    EXPECT_TRUE(logged("could not be read at start is kept at")) << allLogs();
    UserDefault::destroyInstance();
    const auto aside = testsupport::filesStartingWith(dataDir_, "save.sqlite3.unread-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testsupport::readKv(dataDir_ + "/" + aside[0]), previous) << "the unread save, untouched";
    const auto rows = testsupport::readKv(path());
    EXPECT_EQ(rows.at("mine").text, "2");
    EXPECT_EQ(rows.count("old"), 0u) << "the game that never saw the old save does not mix with it";
}

TEST_F(UserDefaultTest, ASaveThatOpensOnlyForReadingAtStartIsReadAndLaterWrittenInPlace) {
    store()->setIntegerForKey("old", 1);
    store()->setIntegerForKey("mine", 1);
    ASSERT_TRUE(store()->flush());
    UserDefault::destroyInstance();

    testsupport::FaultyVfs vfs;
    // Without the sticky flag only one operation fails, so the second open, for reading, succeeds.
    vfs.arm(1);  // the open for writing; the one for reading goes through
    EXPECT_FALSE(store()->isOpen());
    EXPECT_TRUE(logged("can only be read, not written")) << allLogs();
    EXPECT_FALSE(store()->status().saving);
    EXPECT_EQ(store()->getIntegerForKey("old", -1), 1);

    store()->setIntegerForKey("mine", 2);
    // Unlike a save that could not be read at all, this one was loaded, so the flush may write
    // into it: old stays 1 and mine goes from 1 to 2.
    EXPECT_TRUE(store()->flush());
    EXPECT_TRUE(store()->status().saving) << "on again once a flush works";
    UserDefault::destroyInstance();
    const auto rows = testsupport::readKv(path());
    EXPECT_EQ(rows.at("old").text, "1");
    EXPECT_EQ(rows.at("mine").text, "2") << "the newer value in memory wins over the file's";
    EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty())
        << "the game saw it: nothing aside";
}

TEST_F(UserDefaultTest, AStoreThatCannotOpenKeepsChangesUntilItCan) {
    testsupport::FaultyVfs vfs;
    vfs.arm(1, SQLITE_CANTOPEN, /*sticky=*/true);
    store()->setIntegerForKey("x", 5);
    EXPECT_FALSE(store()->flush());
    // A second failure in a row must not drop the pending change either.
    EXPECT_FALSE(store()->flush());
    EXPECT_EQ(store()->getIntegerForKey("x", 0), 5);
    vfs.disarm();
    EXPECT_TRUE(store()->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(testsupport::readKv(path()).at("x").text, "5");
    EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty())
        << "there was no file to keep";
}

TEST_F(UserDefaultTest, ANewFileHasTheSchemaVersionRowAndTheWalJournal) {
    store()->setIntegerForKey("x", 1);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(testsupport::querySql(path(), "SELECT value FROM meta WHERE name = 'schema_version'"),
              std::vector<std::string>{std::to_string(UserDefault::SCHEMA_VERSION)});
    // WAL mode is recorded in the database file, so a separate connection reports it too.
    EXPECT_EQ(testsupport::querySql(path(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_EQ(testsupport::readKv(path()).count("schema_version"), 0u) << "the version is not a game key";
    EXPECT_TRUE(UserDefault::checkSaveFile(path(), nullptr));
}

TEST_F(UserDefaultTest, AFileWithoutVersionIsMigratedWithItsValues) {
    std::filesystem::create_directories(dataDir_);
    testsupport::execSql(path(),
                         "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                         "INSERT INTO kv VALUES('tutorialState', 4), ('currentHeroNum', '123')");
    // This first read opens the store, and the migration happens then; the version row is checked
    // before any flush.
    EXPECT_EQ(store()->getIntegerForKey("tutorialState", 0), 4);
    EXPECT_EQ(store()->getStringForKey("currentHeroNum", ""), "123");
    // The expected version is a literal here, while the test for new files uses SCHEMA_VERSION, so
    // raising the version touches this check as well.
    EXPECT_EQ(testsupport::querySql(path(), "SELECT value FROM meta WHERE name = 'schema_version'"),
              std::vector<std::string>{"1"});
    store()->setStringForKey("currentHeroNum", "124");
    EXPECT_TRUE(store()->flush());
    EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty());
}

TEST_F(UserDefaultTest, AnUnusableFileIsMovedAsideAndAFreshStoreStarts) {
    // plant writes the bad file at the given path; reason is a piece of text that must turn up in
    // the log.
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        const char* reason;
    };
    // Builds a real database and then damages it inside. Journal mode DELETE puts the rows into
    // the main file, where the overwrite can reach them. 400 rows of 200 characters give some
    // 80000 bytes, well beyond the 12288 the check asks for.
    auto corruptPage = [](const std::string& p) {
        testsupport::execSql(p,
                             "PRAGMA journal_mode = DELETE; CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                             "INSERT INTO kv SELECT 'key' || i, printf('%.200c', 'x') FROM n");
        auto bytes = testsupport::readFileBytes(p);
        ASSERT_GT(bytes.size(), 3u * 4096u);
        // With 4096-byte pages, bytes 8192 to 8255 are the start of the third page, where its
        // b-tree header lies. The first page, with the file header and the schema, stays intact.
        for (size_t i = 2 * 4096; i < 2 * 4096 + 64; ++i) {
            bytes[i] = static_cast<char>(0xA5);
        }
        testsupport::writeFileBytes(p, bytes);
    };
    const std::vector<Case> cases = {
        {"text file",
         [](const std::string& p) {
             testsupport::writeFileBytes(p, {'h', 'e', 'l', 'l', 'o', '\n'});
         },
         "not a database"},
        {"text file with a log beside it",
         [](const std::string& p) {
             testsupport::writeFileBytes(p, {'n', 'o'});
             testsupport::writeFileBytes(p + "-wal", {'l', 'o', 'g'});
         },
         "not a database"},
        {"bare header",
         [](const std::string& p) {
             // The explicit length keeps the terminating NUL, which is the sixteenth byte of
             // SQLite's magic string; building from the pointer alone would stop at 15. The
             // remaining 84 bytes of the 100-byte header are filler.
             std::string h("SQLite format 3\0", 16);
             std::vector<char> bytes(h.begin(), h.end());
             bytes.resize(100, '\x7f');
             testsupport::writeFileBytes(p, bytes);
         },
         ""},
        {"damaged page", corruptPage, ""},
        {"another database",
         [](const std::string& p) { testsupport::execSql(p, "CREATE TABLE photos(id INTEGER)"); },
         "no kv table"},
        {"kv of another layout",
         [](const std::string& p) { testsupport::execSql(p, "CREATE TABLE kv(name TEXT, data BLOB)"); },
         "another layout"},
        {"schema version that is no number",
         [](const std::string& p) {
             testsupport::execSql(p,
                                  "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                                  "CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
                                  "INSERT INTO meta VALUES('schema_version', 'one')");
         },
         "schema version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The instance must be gone before its directory is deleted. Notices are fetched through
        // the class and can outlast an instance, so old ones are drained here or the count of one
        // below would be off.
        UserDefault::destroyInstance();
        logs_.clear();
        UserDefault::takeNotices();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        c.plant(path());
        // Both snapshots are taken before the store opens the file, which is when it gets moved.
        // An empty log snapshot means that the case has no log.
        const auto original = testsupport::readFileBytes(path());
        const auto logOfOriginal = testsupport::readFileBytes(path() + "-wal");

        EXPECT_TRUE(store()->isOpen());
        EXPECT_FALSE(store()->hasKey("a"));
        EXPECT_TRUE(logged("is kept at")) << allLogs();
        ASSERT_EQ(UserDefault::takeNotices().size(), 1u) << "the player hears of it";
        EXPECT_TRUE(logged(c.reason)) << allLogs();
        // The prefix also matches a companion such as the -wal, hence at least two names when
        // there was a log. The first entry is used as the database itself, so its shorter name
        // must come ahead of its companions.
        auto aside = testsupport::filesStartingWith(dataDir_, "save.sqlite3.damaged-");
        ASSERT_GE(aside.size(), logOfOriginal.empty() ? 1u : 2u) << "the log goes along";
        EXPECT_EQ(testsupport::readFileBytes(dataDir_ + "/" + aside[0]), original) << "kept as it was";
        if (!logOfOriginal.empty()) {
            EXPECT_EQ(testsupport::readFileBytes(dataDir_ + "/" + aside[0] + "-wal"), logOfOriginal)
                << "the log goes along";
        }

        // The replacement must be a working store: the value has to survive a reopen.
        store()->setIntegerForKey("fresh", 1);
        EXPECT_TRUE(store()->flush());
        reopen();
        EXPECT_EQ(store()->getIntegerForKey("fresh", 0), 1);
    }
}

// Another program (a database browser, say) holds the save locked for 2 s while the game opens
// it. The game waits within its retry budget, counted in attempts; past it, the run does not save
// and the file is left exactly as it was, never set aside.
TEST_F(UserDefaultTest, ASaveLockedByAnotherProcessIsWaitedForAndNeverSetAside) {
    struct Case {
        const char* name;
        int attempts;
        int millisBetween;
        bool opens;
    };
    // 60 attempts 100 ms apart allow about 6 s, more than the 2 s hold; 2 attempts 10 ms apart are
    // over after some 20 ms.
    const Case cases[] = {
        {"the lock ends within the budget", 60, 100, true},
        {"the budget ends first", 2, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::destroyInstance();
        std::filesystem::remove_all(dataDir_);
        store()->setIntegerForKey("heroes", 10000000);
        ASSERT_TRUE(store()->flush());
        UserDefault::destroyInstance();  // a -wal stays beside it, as after any run
        // This row comes from another connection, so reading extra later shows that the store
        // picks up what other programs wrote.
        testsupport::execSql(path(), "PRAGMA journal_mode = WAL; INSERT INTO kv VALUES('extra', 1)");
        UserDefault::takeNotices();
        logs_.clear();

        // The child reports through this pipe once it has tried to take the lock; without it the
        // parent could open the save before the lock exists.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // The store was destroyed above, so the child inherits no open SQLite connection, which
        // must not be carried across a fork.
        const pid_t holder = fork();
        if (holder == 0) {
            close(ready[0]);
            sqlite3* db = nullptr;
            sqlite3_open_v2(path().c_str(), &db, SQLITE_OPEN_READWRITE, "unix");
            // In WAL mode BEGIN EXCLUSIVE by itself still lets readers in; the exclusive locking
            // mode is what shuts other connections out entirely.
            const int rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr,
                                        nullptr, nullptr);
            // A failed assertion in the child would not reach the parent's test result, so the
            // outcome travels as one byte and is asserted on the other side.
            char ok = rc == SQLITE_OK ? 'y' : 'n';
            [[maybe_unused]] ssize_t w = write(ready[1], &ok, 1);
            usleep(2'000'000);  // the other program's real hold
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(db);
            // Ends the child without exit handlers and without running on into the rest of the
            // test, which belongs to the parent.
            _exit(0);
        }
        // With the parent's write end closed, the read below returns 0 if the child dies early
        // instead of blocking for good.
        close(ready[1]);
        char ok = 0;
        ASSERT_EQ(read(ready[0], &ok, 1), 1);
        close(ready[0]);
        ASSERT_EQ(ok, 'y');
        const auto bytesWhileLocked = testsupport::readFileBytes(path());

        // Must be set before the store opens, because the waiting takes place during that open.
        UserDefault::setOpenRetry(c.attempts, c.millisBetween);
        store()->isOpen();
        const UserDefault::Status status = store()->status();
        // The budget is set on the class and would otherwise carry over into later cases and
        // tests.
        UserDefault::setOpenRetry(40, 100);
        EXPECT_EQ(status.saving, c.opens) << allLogs();
        if (c.opens) {
            EXPECT_EQ(store()->getIntegerForKey("heroes", 0), 10000000);
            EXPECT_EQ(store()->getIntegerForKey("extra", 0), 1);
        } else {
            EXPECT_NE(status.reason.find("locked by another program"), std::string::npos) << status.reason;
            EXPECT_EQ(UserDefault::takeNotices().size(), 1u) << "the player is told";
            store()->setIntegerForKey("heroes", 15);  // a new game's first save
            EXPECT_FALSE(store()->flush());
        }
        int st = 0;
        // Reaps the child and makes sure that the lock is gone, so that the flush after it cannot
        // fail merely because the file is still held.
        waitpid(holder, &st, 0);
        if (!c.opens) {
            EXPECT_FALSE(store()->flush()) << "not for the rest of the run, even once the lock is gone";
            EXPECT_EQ(testsupport::readFileBytes(path()), bytesWhileLocked) << "left as it was";
        }
        EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty()) << "nothing set aside";
        UserDefault::destroyInstance();
        // Holds for both cases: the 15 set after the budget ran out must not have replaced the
        // saved value.
        EXPECT_EQ(testsupport::readKv(path()).at("heroes").text, "10000000");
    }
}

TEST_F(UserDefaultTest, ASaveOfANewerVersionIsReadWhenItsLayoutAllowsAndNeverWritten) {
    struct Case {
        const char* name;
        const char* kv;
        // Whether the kv table has the columns the store knows, so that its rows can be loaded in
        // spite of the newer version.
        bool readable;
    };
    const Case cases[] = {
        {"same kv layout", "CREATE TABLE kv(key TEXT PRIMARY KEY, value); INSERT INTO kv VALUES('a', 7)",
         true},
        {"another kv layout", "CREATE TABLE kv(id INTEGER PRIMARY KEY, key TEXT, value, at TEXT)", false},
        {"no kv table", "CREATE TABLE things(x)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefault::destroyInstance();
        UserDefault::takeNotices();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        // Version 2 counts as newer only while SCHEMA_VERSION is below it; raising the constant
        // means raising this number.
        testsupport::execSql(path(), std::string(c.kv) +
                                         "; CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
                                         "INSERT INTO meta VALUES('schema_version', 2)");
        const auto before = testsupport::readFileBytes(path());
        store()->isOpen();
        const UserDefault::Status status = store()->status();
        EXPECT_FALSE(status.saving);
        EXPECT_NE(status.reason.find("newer version"), std::string::npos) << status.reason;
        EXPECT_EQ(store()->getIntegerForKey("a", -1), c.readable ? 7 : -1);
        EXPECT_EQ(UserDefault::takeNotices().size(), 1u);
        // The setter still works in memory, but the flush has to refuse for the whole run.
        store()->setIntegerForKey("a", 8);
        EXPECT_FALSE(store()->flush());
        UserDefault::destroyInstance();
        // A byte comparison also catches changes made by merely opening the file: a switch to WAL,
        // for instance, alters the database header.
        EXPECT_EQ(testsupport::readFileBytes(path()), before) << "untouched";
        EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty()) << "not set aside";
    }
}

TEST_F(UserDefaultTest, ALogLeftWithoutItsDatabaseIsKeptAsideAndItsSaveRecovered) {
    store()->setIntegerForKey("heroes", 10000000);
    store()->setStringForKey("name", "ぽむた");
    ASSERT_TRUE(store()->flush());
    ASSERT_TRUE(std::filesystem::exists(path() + "-wal"));
    // The log while the game runs holds the whole save: the file has not been checkpointed.
    const auto log = testsupport::readFileBytes(path() + "-wal");
    // Closing the last connection normally checkpoints the log and deletes it. The copy was
    // therefore taken while the store was open, and is put back once the database file is gone.
    UserDefault::destroyInstance();
    std::filesystem::remove(path());
    std::filesystem::remove(path() + "-shm");
    testsupport::writeFileBytes(path() + "-wal", log);
    UserDefault::takeNotices();

    EXPECT_EQ(store()->getIntegerForKey("heroes", 0), 10000000) << allLogs();
    EXPECT_EQ(store()->getStringForKey("name", ""), "ぽむた");
    const auto notices = UserDefault::takeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("recovered"), std::string::npos) << notices[0];
    const auto kept = testsupport::filesStartingWith(dataDir_, "save.sqlite3.orphan-wal-");
    ASSERT_FALSE(kept.empty());
    bool logKept = false;
    // Companion files can share the prefix, so one match among the names found is enough.
    for (const auto& k : kept) {
        logKept = logKept || testsupport::readFileBytes(dataDir_ + "/" + k) == log;
    }
    EXPECT_TRUE(logKept) << "the log itself, byte for byte";
    UserDefault::destroyInstance();
    EXPECT_EQ(testsupport::readKv(path()).at("heroes").text, "10000000") << "in the fresh save on disk";

    // A log that holds nothing readable is still kept, and said so.
    UserDefault::destroyInstance();
    std::filesystem::remove(path());
    testsupport::writeFileBytes(path() + "-wal", {'j', 'u', 'n', 'k'});
    UserDefault::takeNotices();
    // The question itself opens the store, which then meets the four junk bytes; nothing is
    // recovered, yet one notice must still be raised.
    EXPECT_FALSE(store()->hasKey("heroes"));
    const auto second = UserDefault::takeNotices();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second[0].find("kept at"), std::string::npos) << second[0];
}

TEST_F(UserDefaultTest, LeftoversAndOtherToolsSpellingsAreHandled) {
    std::filesystem::create_directories(dataDir_);
    // A killed import's part file is removed at the next start.
    testsupport::writeFileBytes(path() + ".import-part", {'p', 'a', 'r', 't'});
    // A schema version written as text by another tool is still version 1.
    testsupport::execSql(path(),
                         "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                         "CREATE TABLE meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                         "INSERT INTO meta VALUES('schema_version', '1'); INSERT INTO kv VALUES('a', 3)");
    EXPECT_EQ(store()->getIntegerForKey("a", 0), 3) << allLogs();
    EXPECT_TRUE(store()->status().saving);
    EXPECT_FALSE(std::filesystem::exists(path() + ".import-part"));
    EXPECT_TRUE(logged("import-part")) << allLogs();
    // The prefix also covers save.sqlite3.import-part, so the list is empty only once that file is
    // gone too.
    EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty())
        << "healthy: nothing aside";
}

// Triggers, views or indexes on kv would act on every later save (a delete trigger empties the
// store, a RAISE trigger or a unique index makes every save fail): the file is set aside and its
// rows carried into a fresh one the game made.
TEST_F(UserDefaultTest, ASaveWithTriggersViewsOrIndexesIsSetAsideAndItsRowsCarriedOver) {
    const char* hostile[] = {
        "CREATE TRIGGER wipe AFTER UPDATE ON kv BEGIN DELETE FROM kv; END",
        "CREATE TRIGGER refuse BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'no'); END",
        "CREATE UNIQUE INDEX one_value ON kv(value)",
        "CREATE VIEW everything AS SELECT * FROM kv",
    };
    for (const char* sql : hostile) {
        SCOPED_TRACE(sql);
        UserDefault::destroyInstance();
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        testsupport::execSql(path(), std::string("CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                                                 "INSERT INTO kv VALUES('a', 1), ('b', 2);") +
                                         sql);
        EXPECT_EQ(store()->getIntegerForKey("a", 0), 1) << allLogs();
        // Chosen to provoke the planted objects: changing a is an update, which would fire either
        // trigger, and b already holds 2, so a second and third 2 would break the unique index on
        // value.
        store()->setIntegerForKey("a", 2);
        store()->setIntegerForKey("c", 2);
        EXPECT_TRUE(store()->flush()) << allLogs();
        UserDefault::destroyInstance();
        // a, b and c: two rows carried over and one new.
        EXPECT_EQ(testsupport::readKv(path()).size(), 3u);
        // An ordinary table with a TEXT primary key brings an automatic index that would be
        // counted here, so zero also means that the fresh tables were made without one.
        EXPECT_EQ(testsupport::querySql(path(), "SELECT count(*) FROM sqlite_schema WHERE type <> 'table'"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(testsupport::filesStartingWith(dataDir_, "save.sqlite3.damaged-").size(), 1u);
    }
}

// A damaged page outside the game's rows used to throw the whole save away with the file: now the
// file is kept aside as found and every row that reads goes into the fresh one.
TEST_F(UserDefaultTest, APageDamagedOutsideTheGameDataLosesNoRow) {
    std::filesystem::create_directories(dataDir_);
    testsupport::execSql(path(),
                         "PRAGMA journal_mode = DELETE; PRAGMA page_size = 4096;"
                         "CREATE TABLE kv(key TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                         "INSERT INTO kv VALUES('tutorialState', 4), ('currentHeroNum', '10000000');"
                         "CREATE TABLE notes(x);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
                         "INSERT INTO notes SELECT printf('%.3000c', 'n') FROM n");
    const auto pages =
        testsupport::querySql(path(), "SELECT rootpage FROM sqlite_schema WHERE name = 'notes'");
    ASSERT_EQ(pages.size(), 1u);
    auto bytes = testsupport::readFileBytes(path());
    // SQLite numbers pages from 1, so a root page of 3, for example, starts at byte 8192. The 64
    // bytes overwritten there include the page's b-tree header.
    const size_t at = (std::stoul(pages[0]) - 1) * 4096;  // the root page of the other table
    ASSERT_LT(at + 64, bytes.size());
    for (size_t i = at; i < at + 64; ++i) {
        bytes[i] = static_cast<char>(0xA5);
    }
    testsupport::writeFileBytes(path(), bytes);
    const auto damaged = testsupport::readFileBytes(path());

    EXPECT_EQ(store()->getStringForKey("currentHeroNum", ""), "10000000") << allLogs();
    EXPECT_EQ(store()->getIntegerForKey("tutorialState", 0), 4);
    const auto aside = testsupport::filesStartingWith(dataDir_, "save.sqlite3.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testsupport::readFileBytes(dataDir_ + "/" + aside[0]), damaged) << "kept as it was found";
    UserDefault::destroyInstance();
    const auto rows = testsupport::readKv(path());
    // No flush was called, so the rows must have been written while the store opened.
    EXPECT_EQ(rows.size(), 2u) << "the rows are in the fresh file already";
    EXPECT_TRUE(UserDefault::checkSaveFile(path(), nullptr));
}

TEST_F(UserDefaultTest, ValuesOfAnotherTypeConvertOnlyWhenClean) {
    struct Case {
        const char* sqlValue;
        int asInt;             // default -1
        std::string asString;  // default "?"
        bool asBool;           // default true
    };
    // Whole decimal text converts, while ' 5' and '5x' give the caller's default. Numbers outside
    // the int range are clamped, so 9999999999 reads as INT_MAX, and 3.9 is cut to 3. A real turns
    // into text with 17 significant digits, which is why 3.9 reads as 3.8999999999999999. NULL and
    // blobs give the default for all three getters.
    const std::vector<Case> cases = {
        {"'42'", 42, "42", true},
        {"'0'", 0, "0", false},
        {"'-3'", -3, "-3", true},
        {"' 5'", -1, " 5", true},
        {"'5x'", -1, "5x", true},
        {"''", -1, "", true},
        {"7", 7, "7", true},
        {"0", 0, "0", false},
        {"9999999999", INT_MAX, "9999999999", true},
        {"-9999999999", INT_MIN, "-9999999999", true},
        {"3.9", 3, "3.8999999999999999", true},
        {"1e300", INT_MAX, "1.0000000000000001e+300", true},
        {"NULL", -1, "?", true},
        {"x'0102'", -1, "?", true},
    };
    std::filesystem::create_directories(dataDir_);
    // The value column has no declared type, so SQLite keeps each literal as written: '42' stays
    // text and 42 stays an integer, and the two rows test different paths.
    std::string sql = "CREATE TABLE kv(key TEXT PRIMARY KEY, value);";
    for (size_t i = 0; i < cases.size(); ++i) {
        sql += "INSERT INTO kv VALUES('v" + std::to_string(i) + "', " + cases[i].sqlValue + ");";
    }
    testsupport::execSql(path(), sql);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].sqlValue);
        const std::string key = "v" + std::to_string(i);
        // The three getters run on the same key in turn, so a read that converted the stored value
        // in place would show up in the next one.
        EXPECT_EQ(store()->getIntegerForKey(key, -1), cases[i].asInt);
        EXPECT_EQ(store()->getStringForKey(key, "?"), cases[i].asString);
        EXPECT_EQ(store()->getBoolForKey(key, true), cases[i].asBool);
    }
}

}  // namespace
