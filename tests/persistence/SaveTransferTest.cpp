/*
 * Runs exportSave and importSave against real SQLite files in a temporary directory. A typical
 * test stores a game through saveGameWith, exports it under outDir_, changes or damages what lies
 * at path(), imports, and reads the hero count back with loadedHeroes. Hero counts act as
 * fingerprints: each save in a test gets its own number, so the number that loads tells which save
 * won. The refusal tests compare rows or raw bytes from before and after the call, and look for a
 * fragment of the error text. Whether the store is open or closed at a given step matters, because
 * an open store keeps recent commits in a log beside the save.
 */
#include "persistence/SaveTransfer.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "support/FaultyVfs.h"
#include "support/RawSqlite.h"

namespace fs = std::filesystem;

namespace {

// Adds a folder next to the data directory, so exported and planted files never show up in what
// keptAside lists.
class SaveTransferTest : public savetest::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        outDir_ = tmp_.str() + "/out";
        fs::create_directories(outDir_);
    }

    // Saves a game holding `heroes`, leaving the store open (its last commit still in the WAL).
    void saveGameWith(uint64_t heroes) {
        // Nothing is loaded first, so a second call replaces the stored count instead of adding to
        // it: 555 followed by 444 leaves 444.
        Game game;
        savetest::endTutorial(*game.gm);
        game.gm->addHeroNum(heroes);
        // A failed ASSERT leaves this helper but not the test that called it, and works only in a
        // function returning void. That is why loadedHeroes, which returns a value, uses EXPECT.
        ASSERT_TRUE(game.saver.save());
    }

    // Closes the store first, so the count comes from the file as a new process would find it and
    // not from a connection that is still open.
    uint64_t loadedHeroes() {
        restartStore();
        Game game;
        EXPECT_TRUE(game.saver.load());
        return game.gm->getCurrentHeroNum();
    }

    // The trailing dot in the prefix leaves out the save itself and its "-wal" and "-shm"
    // companions.
    std::vector<std::string> keptAside() const {
        return testsupport::filesStartingWith(dataDir_, "save.sqlite3.");
    }

    std::string outDir_;
};

TEST_F(SaveTransferTest, ExportThenImportBringsBackTheSaveAndKeepsTheCurrentOneAside) {
    saveGameWith(111);
    // With the newest commit still in the log, copying the main file alone would lose it, so this
    // precondition is what gives the row comparison below its force.
    ASSERT_TRUE(fs::exists(path() + "-wal")) << "the test needs a save that still sits in its WAL";
    const std::string file = outDir_ + "/mine.save";
    std::string error;
    ASSERT_TRUE(exportSave(file, &error)) << error;
    EXPECT_FALSE(fs::exists(file + "-wal"));
    EXPECT_FALSE(fs::exists(file + ".part"));
    // In "delete" mode the exported file needs no log beside it and can be moved on its own.
    EXPECT_EQ(testsupport::querySql(file, "PRAGMA journal_mode"), std::vector<std::string>{"delete"});
    EXPECT_EQ(testsupport::readKv(file), testsupport::readKv(path()));

    saveGameWith(222);
    // Taken before the import, because path() holds the other save afterwards. The store is still
    // open here, so the import also has to cope with this process's own connection.
    const auto current = testsupport::readKv(path());
    std::string aside;
    ASSERT_TRUE(importSave(file, &error, &aside)) << error;
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(testsupport::readKv(aside), current) << "the replaced save is kept whole";
    EXPECT_EQ(keptAside().size(), 1u);
    EXPECT_EQ(loadedHeroes(), 111u);
    EXPECT_GE(logsMentioning(aside), 1) << allLogs();
}

TEST_F(SaveTransferTest, ExportRefusesBadTargetsAndTouchesNothing) {
    struct Case {
        const char* name;
        // Called inside the loop, so a case can plant its file just before its bytes are read.
        std::function<std::string()> target;
        const char* says;
    };
    saveGameWith(5);
    const std::vector<Case> cases = {
        {"a folder", [&] { return outDir_; }, "folder"},
        {"the save itself", [&] { return path(); }, "saved game itself"},
        {"a missing folder", [&] { return outDir_ + "/none/x.save"; }, "does not exist"},
        {"a file that is not a save",
         [&] {
             testsupport::writeFileBytes(outDir_ + "/notes.txt", {'h', 'i'});
             return outDir_ + "/notes.txt";
         },
         "not a save"},
        {"no name", [] { return std::string(); }, "no file name"},
    };
    const auto before = testsupport::readKv(path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = c.target();
        const auto targetBytes = testsupport::readFileBytes(target);
        std::string error;
        EXPECT_FALSE(exportSave(target, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // An empty name and a folder have no file bytes to compare.
        if (!target.empty() && !fs::is_directory(target)) {
            EXPECT_EQ(testsupport::readFileBytes(target), targetBytes);
        }
    }
    EXPECT_EQ(testsupport::readKv(path()), before);
}

// A save replaced with its log left beside it would have that log replayed into the copy on the
// next open: the old state, or a mix of the two.
TEST_F(SaveTransferTest, ExportRefusesADestinationWithAJournalOrLogBesideItAndDeletesNothing) {
    saveGameWith(333);
    // SQLite finds a write-ahead log or a rollback journal by appending these suffixes to the
    // database's name.
    for (const char* suffix : {"-wal", "-journal"}) {
        SCOPED_TRACE(suffix);
        // The suffix in the name keeps the two passes apart: the first uses "other-wal.save" with
        // "other-wal.save-wal" beside it.
        const std::string file = outDir_ + "/other" + suffix + ".save";
        testsupport::writeFileBytes(file + suffix, {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'});
        std::string error;
        EXPECT_FALSE(exportSave(file, &error));
        EXPECT_NE(error.find(std::string(suffix) + " exists beside"), std::string::npos) << error;
        EXPECT_EQ(testsupport::readFileBytes(file + suffix),
                  (std::vector<char>{'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_TRUE(
            testsupport::filesStartingWith(outDir_, "other" + std::string(suffix) + ".save.part").empty());
    }
    // A file named like the old temporary copy is someone else's too.
    const std::string file = outDir_ + "/kept.save";
    testsupport::writeFileBytes(file + ".part", {'x'});
    std::string error;
    ASSERT_TRUE(exportSave(file, &error)) << error;
    EXPECT_EQ(testsupport::readFileBytes(file + ".part"), std::vector<char>{'x'});
    EXPECT_EQ(testsupport::readKv(file).at("currentHeroNum").text, "333");
}

TEST_F(SaveTransferTest, ImportBesideALogLeftWithoutItsSaveKeepsThatLogAside) {
    saveGameWith(555);
    // Must be read while the store is open, since SQLite normally folds the log into the database
    // and deletes it when the last connection closes.
    const auto orphanLog = testsupport::readFileBytes(path() + "-wal");
    ASSERT_FALSE(orphanLog.empty());
    restartStore();
    saveGameWith(444);
    restartStore();
    const std::string file = outDir_ + "/mine.save";
    std::string error;
    ASSERT_TRUE(exportSave(file, &error)) << error;

    // The player deleted the save file by hand; its log stayed.
    fs::remove(path());
    fs::remove(path() + "-shm");
    // This is a genuine log from the 555 game, not junk, so a replay would be a real danger;
    // loading 444 below shows that it did not happen.
    testsupport::writeFileBytes(path() + "-wal", orphanLog);
    std::string aside;
    ASSERT_TRUE(importSave(file, &error, &aside)) << error;
    EXPECT_FALSE(fs::exists(path() + "-wal")) << "not replayed into the imported save";
    EXPECT_EQ(loadedHeroes(), 444u);
    EXPECT_EQ(testsupport::readFileBytes(aside), orphanLog) << "the log is kept aside, not deleted";
}

TEST_F(SaveTransferTest, ExportWithoutASaveSaysSo) {
    std::string error;
    EXPECT_FALSE(exportSave(outDir_ + "/x.save", &error));
    EXPECT_NE(error.find("no saved game"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(outDir_ + "/x.save"));
}

TEST_F(SaveTransferTest, ImportRefusesWhatIsNotAReadableSaveAndLeavesTheSaveAlone) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;  // nullptr: no file at all
        const char* says;
    };
    // The empty file needs its own case because SQLite accepts a file of zero bytes as a valid
    // database without tables. The newer save carries a literal 2, so raising the store's schema
    // version to 2 means raising this number as well.
    const std::vector<Case> cases = {
        {"a missing file", nullptr, "no such file"},
        {"a text file",
         [](const std::string& p) {
             testsupport::writeFileBytes(p, {'x', 'y', 'z'});
         },
         "not a database"},
        {"another database", [](const std::string& p) { testsupport::execSql(p, "CREATE TABLE t(a)"); },
         "no kv table"},
        {"an empty database", [](const std::string& p) { testsupport::writeFileBytes(p, {}); }, "empty"},
        {"a newer save",
         [](const std::string& p) {
             testsupport::execSql(p,
                                  "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                                  "CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
                                  "INSERT INTO meta VALUES('schema_version', 2)");
         },
         "newer version"},
    };
    saveGameWith(42);
    // Closing the store settles the log into the main file, so the byte comparisons in the loop
    // are not disturbed by a later checkpoint.
    restartStore();
    const auto before = testsupport::readFileBytes(path());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string file = outDir_ + "/in" + std::to_string(i) + ".save";
        if (cases[i].plant) {
            cases[i].plant(file);
        }
        std::string error;
        EXPECT_FALSE(importSave(file, &error));
        EXPECT_NE(error.find(cases[i].says), std::string::npos) << error;
        EXPECT_EQ(testsupport::readFileBytes(path()), before);
        EXPECT_TRUE(keptAside().empty());
    }
    std::string error;
    EXPECT_FALSE(importSave(path(), &error)) << "the save onto itself";
    EXPECT_EQ(loadedHeroes(), 42u);
}

TEST_F(SaveTransferTest, ImportRefusesWhileAnotherProcessHasTheSaveOpen) {
    saveGameWith(7);
    restartStore();
    const std::string file = outDir_ + "/other.save";
    std::string error;
    ASSERT_TRUE(exportSave(file, &error)) << error;

    // A second game holding the save open, as another process would.
    sqlite3* other = nullptr;
    // Naming the "unix" VFS bypasses whichever one is the default, and ties this test to platforms
    // where SQLite provides it.
    ASSERT_EQ(sqlite3_open_v2(path().c_str(), &other, SQLITE_OPEN_READWRITE, "unix"), SQLITE_OK);
    // Opening alone does not touch the file. The query does, and in WAL mode the connection then
    // holds a shared lock until it closes.
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM kv", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(importSave(file, &error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    EXPECT_TRUE(keptAside().empty());
    // The same import succeeds once this connection is gone, which shows that it was the cause of
    // the refusal.
    sqlite3_close_v2(other);

    EXPECT_TRUE(importSave(file, &error)) << error;
}

TEST_F(SaveTransferTest, AnOlderSaveImportsAndIsBroughtUpToDateOnUse) {
    const std::string file = outDir_ + "/old.save";
    // An old layout: no meta table, hence no schema version, and just two of the saved values.
    testsupport::execSql(file,
                         "CREATE TABLE kv(key TEXT PRIMARY KEY, value);"
                         "INSERT INTO kv VALUES('tutorialState', 4), ('currentHeroNum', '9001')");
    std::string error;
    // Starts non-empty to prove that importSave clears it when nothing was kept.
    std::string aside = "unset";
    ASSERT_TRUE(importSave(file, &error, &aside)) << error;
    EXPECT_TRUE(aside.empty()) << "there was no save to keep";
    EXPECT_EQ(loadedHeroes(), 9001u);
    // Queried after loadedHeroes has opened the store, and compared with the constant so that a
    // version bump does not break the test.
    EXPECT_EQ(testsupport::querySql(path(), "SELECT value FROM meta WHERE name = 'schema_version'"),
              std::vector<std::string>{std::to_string(engine::UserDefault::SCHEMA_VERSION)});
}

TEST_F(SaveTransferTest, AnUnreadableCurrentSaveIsMovedAsideByImport) {
    saveGameWith(3);
    restartStore();
    const std::string file = outDir_ + "/good.save";
    std::string error;
    ASSERT_TRUE(exportSave(file, &error)) << error;
    // Three bytes that SQLite cannot open, so the old save has to be kept byte for byte, not
    // copied row by row.
    testsupport::writeFileBytes(path(), {'b', 'a', 'd'});
    std::string aside;
    ASSERT_TRUE(importSave(file, &error, &aside)) << error;
    EXPECT_EQ(testsupport::readFileBytes(aside), (std::vector<char>{'b', 'a', 'd'}));
    EXPECT_EQ(loadedHeroes(), 3u);
}

// A file with triggers, views or extra indexes on kv used to be imported as it was: a delete
// trigger emptied the store at the first save, a RAISE trigger or a unique index made every save
// fail. The import copies rows only, into a file the game makes itself.
TEST_F(SaveTransferTest, AHostileImportBringsItsRowsOnlyAndTheSaveThenSavesAndReloads) {
    const std::string file = outDir_ + "/hostile.save";
    saveGameWith(777);
    std::string error;
    ASSERT_TRUE(exportSave(file, &error)) << error;
    restartStore();
    // Added after the export, so the rows are good and only the schema around them is hostile.
    testsupport::execSql(file,
                         "CREATE TRIGGER wipe AFTER UPDATE ON kv BEGIN DELETE FROM kv; END;"
                         "CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'no'); END;"
                         "CREATE INDEX by_value ON kv(value);"
                         "CREATE VIEW everything AS SELECT * FROM kv;"
                         "CREATE TABLE extra(x)");
    ASSERT_TRUE(importSave(file, &error)) << error;
    // This table also lists the automatic indexes SQLite makes for some primary keys, so a kv or
    // meta needing one would fail here too.
    EXPECT_EQ(
        testsupport::querySql(path(), "SELECT name FROM sqlite_schema WHERE name NOT IN ('kv', 'meta')"),
        std::vector<std::string>{});
    {
        Game game;
        ASSERT_TRUE(game.saver.load());
        EXPECT_EQ(game.gm->getCurrentHeroNum(), 777u);
        // Two rounds of adding one and saving take 777 to 779, and the second save runs on
        // whatever the first left behind.
        game.gm->addHeroNum(1);
        ASSERT_TRUE(game.saver.save()) << allLogs();
        game.gm->addHeroNum(1);
        ASSERT_TRUE(game.saver.save()) << allLogs();
    }
    EXPECT_EQ(loadedHeroes(), 779u);
}

TEST_F(SaveTransferTest, AnImportThatCannotReadItsSourceSaysSoRatherThanNotASave) {
    const std::string file = outDir_ + "/mine.save";
    saveGameWith(5);
    std::string error;
    ASSERT_TRUE(exportSave(file, &error)) << error;
    // Closed beforehand so that the store is not holding a connection opened before the faults
    // begin.
    restartStore();
    {
        // The inner scope ends the faults before loadedHeroes has to read the save.
        testsupport::FaultyVfs vfs;  // the medium fails every read open
        vfs.arm(1, SQLITE_IOERR, /*sticky=*/true);
        EXPECT_FALSE(importSave(file, &error));
    }
    EXPECT_NE(error.find("cannot read " + file), std::string::npos) << error;
    // A read error says nothing about the contents, so a player must not be told that a possibly
    // good file is no save.
    EXPECT_EQ(error.find("not a save"), std::string::npos) << error;
    EXPECT_EQ(loadedHeroes(), 5u);
}

}  // namespace
