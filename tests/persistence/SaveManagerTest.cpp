/*
 * Checks what a save writes to the SQLite table kv and what a load makes of it, for intact,
 * damaged, unwritable and unreadable files. The usual path is to build a state in a Game, save it,
 * close the store with restartStore(), look at the rows or alter them with raw SQL, then load into
 * a new Game and compare JSON dumps. The fixture's clock now_ and captured log lines logs_ are
 * shared by the game and the checks, so tests set the clock before loading and clear the log
 * before the step they measure. The file may be copied or replaced only while the store is closed.
 */
#include "persistence/SaveManager.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "SaveTestSupport.h"
#include "support/FaultyVfs.h"
#include "support/RawSqlite.h"

using savetest::dump;
using savetest::kStart;
using testsupport::RawValue;
using json = nlohmann::json;

namespace {

class SaveManagerTest : public savetest::SaveTest {
protected:
    // Dump of the state behind the good save, taken before any damage; the loads of damaged copies
    // are compared with it.
    json base_;
};

// Every key of a save, with its SQL type and the field of the state dump it holds.
struct KeyCase {
    std::string key;
    // The SQL type as readKv reports it, "text" or "integer". Hero counts and dates are text: a
    // SQLite integer is signed and ends at 9223372036854775807, below the largest uint64_t.
    std::string type;
    // JSON pointer into the dump. Empty for the two list sizes, which the dump has no field for;
    // the caller checks those by literal values.
    std::string pointer;
};

// Builds the full list of keys for a state with the given list lengths. For 3 histories and 24
// predicates that is 133 keys, of which 15 belong to the histories and 48 to the schedule. A newly
// saved field needs a row here, or the row count in the encoding test no longer matches.
std::vector<KeyCase> keyTable(int histories, int predicates) {
    std::vector<KeyCase> t = {
        {"debutDate", "text", "/debutDate"},
        {"currentHeroNum", "text", "/currentHeroNum"},
        {"totalHeroNum", "text", "/totalHeroNum"},
        {"maxPossessHeroNum", "text", "/maxPossessHeroNum"},
        {"generatorNum", "integer", "/generatorNum"},
        {"totalTapGeneratorCount", "integer", "/totalTapGeneratorCount"},
        {"totalHeroNumByTap", "text", "/totalHeroNumByTap"},
    };
    // The key has the item's index before the name and the pointer has it after:
    // stage_info_3_1_hasPowerupItem holds /stageInfos/3/hasPowerupItem/1.
    for (int i = 0; i < 10; ++i) {
        const std::string p = "stage_info_" + std::to_string(i) + "_";
        const std::string s = "/stageInfos/" + std::to_string(i);
        t.push_back({p + "itemCount", "integer", s + "/itemCount"});
        for (int j = 0; j < 3; ++j) {
            t.push_back({p + std::to_string(j) + "_hasPowerupItem", "integer",
                         s + "/hasPowerupItem/" + std::to_string(j)});
        }
    }
    t.push_back({"enemy_history_size", "integer", ""});
    for (int k = 0; k < histories; ++k) {
        const std::string p = "enemy_history_" + std::to_string(k) + "_";
        const std::string s = "/enemyHistories/" + std::to_string(k);
        t.push_back({p + "type", "integer", s + "/type"});
        t.push_back({p + "appearDate", "text", s + "/appearDate"});
        t.push_back({p + "killedHeroNum", "text", s + "/killedHeroNum"});
        t.push_back({p + "killed", "integer", s + "/killed"});
        t.push_back({p + "isBackground", "integer", s + "/isBackground"});
    }
    t.push_back({"totalEnemyAppearCount", "integer", "/totalEnemyAppearCount"});
    t.push_back({"totalKillEnemyCount", "integer", "/totalKillEnemyCount"});
    t.push_back({"totalHeroNumKilledByEnemy", "text", "/totalHeroNumKilledByEnemy"});
    t.push_back({"enemy_predicate_size", "integer", ""});
    for (int n = 0; n < predicates; ++n) {
        const std::string p = "enemy_predicate_" + std::to_string(n) + "_";
        const std::string s = "/enemyPredicates/" + std::to_string(n);
        t.push_back({p + "type", "integer", s + "/type"});
        t.push_back({p + "appearDate", "text", s + "/appearDate"});
    }
    t.push_back({"caseNum", "integer", "/caseNum"});
    t.push_back({"killerNum", "integer", "/killerNum"});
    t.push_back({"totalUsedKillerCount", "integer", "/totalUsedKillerCount"});
    t.push_back({"lastShareDate", "text", "/lastShareDate"});
    t.push_back({"gotReviewBonus", "integer", "/gotReviewBonus"});
    for (int i = 0; i < 10; ++i) {
        t.push_back(
            {"rareCharaGotCount" + std::to_string(i), "integer", "/rareCharaGotCount/" + std::to_string(i)});
    }
    t.push_back({"lastUpdateTime", "text", "/lastUpdateTime"});
    t.push_back({"latestSeenTime", "text", "/latestSeenTime"});
    t.push_back({"tutorialState", "integer", "/tutorialState"});
    return t;
}

// The text a dumped value has once stored. Booleans need their own branch because JSON prints true
// and false while the table holds 1 and 0; numbers print the same in both.
std::string asStoredText(const json& v) {
    if (v.is_boolean()) {
        return v.get<bool>() ? "1" : "0";
    }
    return v.dump();
}

TEST_F(SaveManagerTest, FirstLaunchReadsOnlyTheTutorialState) {
    Game game;
    // Taken before the load, so the comparison below shows that a load from an empty store changes
    // no field at all.
    const json before = dump(*game.gm);
    EXPECT_FALSE(game.saver.load());
    EXPECT_EQ(game.gm->getTutorialState(), 0);
    EXPECT_EQ(dump(*game.gm), before);
    EXPECT_TRUE(logs_.empty()) << allLogs();
}

TEST_F(SaveManagerTest, DuringTheTutorialNothingIsWrittenAndLoadRestartsTheTutorial) {
    Game game;
    game.gm->addHeroNum(500);
    game.gm->proceedTutorialState();
    game.gm->proceedTutorialState();
    // The tutorial has moved on two steps but not ended, so save() refuses and reports false.
    EXPECT_FALSE(game.saver.save());
    restartStore();
    // A refused save may or may not have created the database file; either is accepted as long as
    // no row is in it.
    if (std::filesystem::exists(path())) {
        EXPECT_TRUE(testsupport::readKv(path()).empty());
    }

    EXPECT_FALSE(game.saver.load());
    EXPECT_EQ(game.gm->getTutorialState(), 0) << "the tutorial starts again from its first step";
    EXPECT_EQ(game.gm->getCurrentHeroNum(), 500u) << "the rest keeps its in-memory value";
}

TEST_F(SaveManagerTest, EveryKeyIsStoredUnderItsNameWithItsEncoding) {
    Game game;
    // The rich state fills both lists, which the size checks below confirm. With an empty list its
    // per-entry keys would never be tested.
    savetest::buildRichState(*game.gm);
    const json d = dump(*game.gm);
    ASSERT_EQ(d["enemyHistories"].size(), 3u);
    ASSERT_EQ(d["enemyPredicates"].size(), 24u);
    ASSERT_TRUE(game.saver.save());

    const auto rows = testsupport::readKv(path());
    const auto table = keyTable(3, 24);
    for (const auto& c : table) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(rows.count(c.key), 1u);
        EXPECT_EQ(rows.at(c.key).type, c.type);
        // The two size keys have no field to compare with here.
        if (!c.pointer.empty()) {
            EXPECT_EQ(rows.at(c.key).text, asStoredText(d.at(json::json_pointer(c.pointer))));
        }
    }
    // Each key of the table was found above, so equal counts mean that the two sets of keys are
    // the same.
    EXPECT_EQ(rows.size(), table.size()) << "nothing else is saved (no fraction, no enemy on the field)";

    // A few values spelled out, so the table above cannot agree with a wrong dump.
    EXPECT_EQ(rows.at("enemy_history_size").text, "3");
    EXPECT_EQ(rows.at("enemy_predicate_size").text, "24");
    EXPECT_EQ(rows.at("enemy_history_1_killedHeroNum").text, "345");
    EXPECT_EQ(rows.at("enemy_history_0_appearDate").text, std::to_string(kStart - 900));
    EXPECT_EQ(rows.at("rareCharaGotCount9").text, "11");
    EXPECT_EQ(rows.at("stage_info_3_itemCount").text, "6");
    EXPECT_EQ(rows.at("stage_info_2_0_hasPowerupItem").text, "1");
    EXPECT_EQ(rows.at("stage_info_2_1_hasPowerupItem").text, "0");
    EXPECT_EQ(rows.at("gotReviewBonus").text, "1");
    EXPECT_EQ(rows.at("lastShareDate").text, std::to_string(kStart));
    EXPECT_EQ(rows.at("tutorialState").text, "4");
}

TEST_F(SaveManagerTest, ARestartRestoresEverySavedFieldAndStartsTheRestFresh) {
    json saved;
    json savedFields;
    {
        Game game;
        savetest::buildRichState(*game.gm);
        game.gm->update(0.5);  // leaves a fraction of a hero in the carry
        ASSERT_TRUE(game.saver.save());
        saved = dump(*game.gm);
        // Without a carry before the save, finding 0.0 after the load would prove nothing.
        ASSERT_NE(saved["heroNumFraction"], 0.0);
        savedFields = savetest::savedPart(*game.gm);
    }
    restartStore();
    // Moves the clock on, so a date filled in from the clock rather than read from the file would
    // differ from the saved one.
    now_ = kStart + 100;
    Game fresh;
    EXPECT_TRUE(fresh.saver.load());
    const json loaded = dump(*fresh.gm);
    EXPECT_EQ(savetest::savedPart(*fresh.gm), savedFields);
    // The carry and the enemy on the field are not saved: the new game keeps its own starting
    // values for them.
    EXPECT_EQ(loaded["heroNumFraction"], 0.0);
    EXPECT_EQ(loaded["appearingEnemyType"], -1);
    EXPECT_TRUE(logs_.empty()) << allLogs();
}

TEST_F(SaveManagerTest, TheLargestHeroCountRoundTripsAsTwentyDigits) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    {
        Game game;
        savetest::endTutorial(*game.gm);
        game.gm->addHeroNum(kMax);
        ASSERT_TRUE(game.saver.save());
    }
    // This value is about twice what a signed 64-bit integer can hold. Stored as a number it would
    // turn into a rounded floating-point value, so the type is checked along with the digits.
    EXPECT_EQ(testsupport::readKv(path()).at("currentHeroNum"), (RawValue{"text", "18446744073709551615"}));
    restartStore();
    Game fresh;
    ASSERT_TRUE(fresh.saver.load());
    EXPECT_EQ(fresh.gm->getCurrentHeroNum(), kMax);
    EXPECT_EQ(fresh.gm->getTotalHeroNum(), kMax);
}

TEST_F(SaveManagerTest, VisitRecordsComeBackOldestFirst) {
    {
        Game game;
        savetest::endTutorial(*game.gm);
        // The three records differ in type, date, count and flags, so a swapped order or a
        // mixed-up field shows in the checks after the load.
        game.gm->addEnemyHistory(ENEMY_TYPE_2, kStart - 30, 5, false, false);
        game.gm->addEnemyHistory(ENEMY_TYPE_4, kStart - 20, 6, true, false);
        game.gm->addEnemyHistory(ENEMY_TYPE_5, kStart - 10, 7, false, true);
        ASSERT_TRUE(game.saver.save());
    }
    const auto rows = testsupport::readKv(path());
    EXPECT_EQ(rows.at("enemy_history_size").text, "3");
    EXPECT_EQ(rows.count("enemy_history_2_type"), 1u);
    // Indexes start at 0, so three records end at index 2.
    EXPECT_EQ(rows.count("enemy_history_3_type"), 0u);
    restartStore();
    Game fresh;
    ASSERT_TRUE(fresh.saver.load());
    // Stops here if the count is wrong, since the lines below follow the record pointers.
    ASSERT_EQ(fresh.gm->getEnemyHistoryCount(), 3);
    ASSERT_NE(fresh.gm->getEnemyHistory(0), nullptr);
    EXPECT_EQ(fresh.gm->getEnemyHistory(0)->type, ENEMY_TYPE_2);
    EXPECT_EQ(fresh.gm->getEnemyHistory(0)->appearDate, kStart - 30);
    EXPECT_EQ(fresh.gm->getEnemyHistory(2)->type, ENEMY_TYPE_5);
    EXPECT_TRUE(fresh.gm->getEnemyHistory(2)->isBackground);
    EXPECT_EQ(fresh.gm->getEnemyHistory(1)->killedHeroNum, 6u);
}

TEST_F(SaveManagerTest, AScheduleOf24VisitsComesBackForTheReplay) {
    json schedule;
    {
        Game game;
        savetest::buildRichState(*game.gm);
        // Copied before the save, so what is loaded is compared with the list as the first game
        // held it.
        schedule = dump(*game.gm)["enemyPredicates"];
        ASSERT_TRUE(game.saver.save());
    }
    restartStore();
    Game fresh;
    ASSERT_TRUE(fresh.saver.load());
    EXPECT_EQ(dump(*fresh.gm)["enemyPredicates"], schedule);
    ASSERT_EQ(schedule.size(), 24u);
}

TEST_F(SaveManagerTest, KeysOfALongerEarlierListStayButAreNotRead) {
    Game game;
    savetest::buildRichState(*game.gm);
    ASSERT_TRUE(game.saver.save());
    now_ += 60;
    game.gm->onEnterForeground();  // the replay empties the schedule
    ASSERT_TRUE(game.saver.save());
    const auto rows = testsupport::readKv(path());
    EXPECT_EQ(rows.at("enemy_predicate_size").text, "0");
    // Saving the shorter list leaves the old entries' rows in place. Only the size, now 0, keeps
    // the load from picking them up, so it must be written with each save.
    EXPECT_EQ(rows.count("enemy_predicate_23_type"), 1u);
    restartStore();
    Game fresh;
    ASSERT_TRUE(fresh.saver.load());
    EXPECT_TRUE(dump(*fresh.gm)["enemyPredicates"].empty());
}

// One damaged key at a time over a good save; the field it feeds and the log line it leaves.
TEST_F(SaveManagerTest, DamagedValuesLoadAsDefaultsOrIntoRangeAndAreLoggedOnce) {
    struct Case {
        const char* key;
        const char* sqlValue;  // nullptr: the key is missing
        const char* pointer;
        // Null marks the schedule cases where a single field cannot show the result; they have
        // their own checks in the loop.
        json expected;
        // False where the stored value is accepted as it stands, such as a whole number stored as
        // 3.0 or as an integer instead of text. Such a load must log nothing.
        bool logs = true;
    };
    // The clock is set to this same moment before the loads, so a date that falls back to the
    // current time can be compared exactly.
    const json now = kStart + 50;
    // Two outcomes recur. A value that is no whole number gives the field's default: '12abc'
    // heroes load as 0. A number out of range goes to the nearest limit: generatorNum 7 loads as
    // 4, and '18446744073709551616', one above the largest uint64_t, loads as that largest value.
    // Unusable dates follow rules of their own, since debutDate and lastUpdateTime fall back to
    // the clock and lastShareDate to 0.
    const std::vector<Case> cases = {
        {"currentHeroNum", "'12abc'", "/currentHeroNum", 0},
        {"currentHeroNum", "'-5'", "/currentHeroNum", 0},
        {"currentHeroNum", "'+5'", "/currentHeroNum", 0},
        {"currentHeroNum", "' 5'", "/currentHeroNum", 0},
        {"currentHeroNum", "''", "/currentHeroNum", 0},
        {"currentHeroNum", "'18446744073709551616'", "/currentHeroNum", json(UINT64_MAX)},
        {"currentHeroNum", "'99999999999999999999999'", "/currentHeroNum", json(UINT64_MAX)},
        {"currentHeroNum", "1.5e19", "/currentHeroNum", json(15000000000000000000ULL)},
        {"currentHeroNum", "1e300", "/currentHeroNum", json(UINT64_MAX)},
        {"currentHeroNum", "777", "/currentHeroNum", 777, false},
        {"totalHeroNumKilledByEnemy", "'1e9'", "/totalHeroNumKilledByEnemy", 0},
        {"debutDate", "'yesterday'", "/debutDate", now},
        {"debutDate", "'2147483648'", "/debutDate", now},
        {"lastUpdateTime", "'-2147483649'", "/lastUpdateTime", now},
        {"lastShareDate", "'1.5'", "/lastShareDate", 0},
        {"lastShareDate", "'-86400'", "/lastShareDate", -86400, false},
        {"generatorNum", "7", "/generatorNum", 4},
        {"generatorNum", "-1", "/generatorNum", 0},
        {"generatorNum", "'two'", "/generatorNum", 0},
        {"generatorNum", "2.5", "/generatorNum", 0},
        {"generatorNum", "3.0", "/generatorNum", 3, false},
        {"caseNum", nullptr, "/caseNum", 1},
        {"caseNum", "0", "/caseNum", 1},
        {"caseNum", "2147483647", "/caseNum", 5},
        {"killerNum", "50", "/killerNum", 4},
        {"killerNum", "-2", "/killerNum", 0},
        {"tutorialState", "9", "/tutorialState", 4},
        // A save that shows progress had ended its tutorial: a damaged state must not restart it.
        {"tutorialState", "-2", "/tutorialState", 4},
        {"tutorialState", "'4 '", "/tutorialState", 4},
        {"tutorialState", "'abc'", "/tutorialState", 4},
        {"tutorialState", "4.5", "/tutorialState", 4},
        {"tutorialState", "x'04'", "/tutorialState", 4},
        {"tutorialState", nullptr, "/tutorialState", 4},
        {"totalTapGeneratorCount", "'99999999999999999999'", "/totalTapGeneratorCount", INT32_MAX},
        // Each purchase adds one item up to INT32_MAX even at a saturated price: any count in
        // range is reachable, so only one beyond it is damage.
        {"stage_info_4_itemCount", "'99999999999'", "/stageInfos/4/itemCount", INT32_MAX},
        {"stage_info_4_itemCount", "-3", "/stageInfos/4/itemCount", 0},
        {"totalTapGeneratorCount", "-1", "/totalTapGeneratorCount", 0},
        {"rareCharaGotCount5", "-7", "/rareCharaGotCount/5", 0},
        {"enemy_history_0_killedHeroNum", "'x'", "/enemyHistories/0/killedHeroNum", 0},
        {"enemy_history_1_type", "9", "/enemyHistories/1/type", 0},  // dropped: record 2 moves up
        {"enemy_history_1_type", "-1", "/enemyHistories/1/type", 0},
        {"enemy_history_size", "1000000", "/enemyHistories/2/type", 0},
        {"enemy_history_size", "-4", "/enemyHistories", json::array()},
        {"enemy_predicate_size", "2147483647", "/enemyPredicates/23/type", nullptr},
        {"enemy_predicate_size", "-4", "/enemyPredicates", json::array()},
        {"enemy_predicate_5_type", "6", "/enemyPredicates/5/appearDate", nullptr},
    };

    {
        Game game;
        savetest::buildRichState(*game.gm);
        ASSERT_TRUE(game.saver.save());
        base_ = dump(*game.gm);
    }
    restartStore();
    const auto goodFile = testsupport::readFileBytes(path());
    ASSERT_FALSE(goodFile.empty());
    // If a -wal file were left, some rows could be in it alone, and the bytes just copied would
    // not be the whole save.
    ASSERT_FALSE(std::filesystem::exists(path() + "-wal"));
    now_ = kStart + 50;

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.sqlValue != nullptr ? c.sqlValue : "(missing)"));
        // Closes the store of the previous case before its file is replaced; an open connection
        // could go on with pages of the old file.
        restartStore();
        // Each case starts from the intact save, so damage never adds up from one case to the
        // next.
        testsupport::writeFileBytes(path(), goodFile);
        const std::string k = std::string("'") + c.key + "'";
        testsupport::execSql(path(),
                             c.sqlValue == nullptr
                                 ? "DELETE FROM kv WHERE key = " + k
                                 : "UPDATE kv SET value = " + std::string(c.sqlValue) + " WHERE key = " + k);
        // Drops the lines of earlier cases; the counts below must come from this load only.
        logs_.clear();
        Game game;
        const bool loaded = game.saver.load();
        const json d = dump(*game.gm);
        const json::json_pointer ptr(c.pointer);
        if (c.expected.is_null()) {
            // The schedule: the entry is dropped, so the field shows what came next in the list.
            if (std::string(c.key) == "enemy_predicate_5_type") {
                // One of 24 entries goes, and the former entry 6 moves to index 5.
                EXPECT_EQ(d["enemyPredicates"].size(), 23u);
                EXPECT_EQ(d["enemyPredicates"][5], base_["enemyPredicates"][6]);
            } else {
                // A size of 2147483647 still gives just the 24 entries that were stored.
                EXPECT_EQ(d["enemyPredicates"].size(), 24u);
            }
        } else if (std::string(c.key) == "enemy_history_1_type") {
            // Of three records the middle one goes, so the last is now at index 1.
            EXPECT_EQ(d["enemyHistories"].size(), 2u);
            EXPECT_EQ(d["enemyHistories"][1], base_["enemyHistories"][2]);
        } else if (std::string(c.key) == "enemy_history_size" && c.expected.is_number()) {
            // Reached by the size of 1000000, whose expected value is a number. The size of -4
            // expects an empty array and takes the general branch below.
            EXPECT_EQ(d["enemyHistories"], base_["enemyHistories"]) << "only records that exist are read";
        } else {
            // Checked first because at() throws on a path that is not there.
            ASSERT_TRUE(d.contains(ptr)) << d.dump();
            EXPECT_EQ(d.at(ptr), c.expected);
        }
        // The load reports success exactly when the tutorial reads as ended, so the expected
        // result follows from the loaded state.
        if (d["tutorialState"] == 4) {
            EXPECT_TRUE(loaded);
            // Everything else loads as saved.
            EXPECT_EQ(d["totalHeroNum"], base_["totalHeroNum"]);
        } else {
            EXPECT_FALSE(loaded);
        }
        if (c.logs) {
            EXPECT_GE(logsMentioning(c.key), 1) << allLogs();
            int lines = 0;
            for (const auto& l : logs_) {
                // The quotes are part of the search, so only a line that names the whole key is
                // counted.
                lines += l.find(std::string("\"") + c.key + "\"") != std::string::npos ? 1 : 0;
            }
            EXPECT_EQ(lines, 1) << "logged once: " << allLogs();
        } else {
            EXPECT_TRUE(logs_.empty()) << allLogs();
        }
    }
}

// A last update at or before the epoch would make the replay on return extend the schedule from
// there: decades of visits and of production, credited in one go.
TEST_F(SaveManagerTest, ALastUpdateNotAfterTheEpochLoadsAsNowAndTheReturnReplaysNothingOld) {
    {
        Game game;
        savetest::endTutorial(*game.gm);
        // Gives the replay something to change: if it credited or took heroes, the count at the
        // end would no longer match.
        game.gm->addHeroNum(1000);
        ASSERT_TRUE(game.saver.save());
        base_ = dump(*game.gm);
    }
    restartStore();
    const auto goodFile = testsupport::readFileBytes(path());
    for (const char* stored : {"'0'", "'-86400'", "'-2147483648'"}) {
        SCOPED_TRACE(stored);
        restartStore();
        testsupport::writeFileBytes(path(), goodFile);
        testsupport::execSql(
            path(), std::string("UPDATE kv SET value = ") + stored + " WHERE key = 'lastUpdateTime'");
        logs_.clear();
        // Moved past the save, so a last update equal to now_ can only come from the clock and not
        // from the saved date.
        now_ = kStart + 60;
        Game game;
        ASSERT_TRUE(game.saver.load());
        EXPECT_EQ(dump(*game.gm)["lastUpdateTime"], now_);
        EXPECT_EQ(logsMentioning("\"lastUpdateTime\""), 1) << allLogs();
        // The last update now equals the clock, so the time away is zero seconds and the replay
        // has nothing to add.
        game.gm->onEnterForeground();
        EXPECT_EQ(game.gm->getTotalEnemyAppearCount(), 0) << "no visit was due";
        EXPECT_EQ(game.gm->getCurrentHeroNum(), base_["currentHeroNum"].get<uint64_t>())
            << "no time was away";
    }
}

// A scheduled visit without a usable date would be replayed as one at the epoch and the schedule
// extended from there: decades of visits, each taking its share of the heroes.
TEST_F(SaveManagerTest, AScheduledVisitWithoutAUsableDateIsDroppedNotReplayedFromTheEpoch) {
    struct Case {
        const char* key;
        const char* sqlValue;  // nullptr: the key is missing
        size_t dropped;        // index of the entry that goes
    };
    // Three cases damage the last entry, from which the schedule would be extended, and one the
    // first, which would be due at once. They cover a missing date, text that is no number, zero
    // and a negative number.
    const Case cases[] = {
        {"enemy_predicate_23_appearDate", nullptr, 23},
        {"enemy_predicate_23_appearDate", "'soon'", 23},
        {"enemy_predicate_23_appearDate", "'0'", 23},
        {"enemy_predicate_0_appearDate", "'-5'", 0},
    };
    {
        Game game;
        savetest::buildRichState(*game.gm);
        ASSERT_TRUE(game.saver.save());
        base_ = dump(*game.gm);
    }
    restartStore();
    const auto goodFile = testsupport::readFileBytes(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + (c.sqlValue != nullptr ? c.sqlValue : "(missing)"));
        restartStore();
        testsupport::writeFileBytes(path(), goodFile);
        const std::string k = std::string("'") + c.key + "'";
        testsupport::execSql(path(),
                             c.sqlValue == nullptr
                                 ? "DELETE FROM kv WHERE key = " + k
                                 : "UPDATE kv SET value = " + std::string(c.sqlValue) + " WHERE key = " + k);
        logs_.clear();
        now_ = kStart + 600;
        Game game;
        ASSERT_TRUE(game.saver.load());
        // The intact list without the one damaged entry: the others must keep their order and
        // their dates.
        json expected = base_["enemyPredicates"];
        expected.erase(c.dropped);
        EXPECT_EQ(dump(*game.gm)["enemyPredicates"], expected);
        EXPECT_EQ(logsMentioning(c.key), 1) << allLogs();

        // Ten minutes away: no visit has come yet, and the heroes only grew.
        const uint64_t held = game.gm->getCurrentHeroNum();
        game.gm->onEnterForeground();
        // If the damaged entry had been kept with a date near the epoch, its visit would be long
        // overdue and this count would rise.
        EXPECT_EQ(game.gm->getTotalEnemyAppearCount(), base_["totalEnemyAppearCount"].get<int>());
        EXPECT_GE(game.gm->getCurrentHeroNum(), held);
    }
}

TEST_F(SaveManagerTest, AFullDiskFailsTheSaveAndKeepsTheGameInMemory) {
    // Set up before the first save, because a SQLite connection keeps the file layer it was opened
    // with.
    testsupport::FaultyVfs vfs;
    Game game;
    savetest::endTutorial(*game.gm);
    game.gm->addHeroNum(10);
    ASSERT_TRUE(game.saver.save());

    game.gm->addHeroNum(5);
    // Sticky, since a full disk stays full: a retry within the save must fail as well, until
    // disarm().
    vfs.arm(1, SQLITE_FULL, /*sticky=*/true);
    EXPECT_FALSE(game.saver.save());
    EXPECT_GE(logsMentioning("not saved"), 1) << allLogs();
    EXPECT_EQ(game.gm->getCurrentHeroNum(), 15u);
    // Memory holds 15 and the file still 10, so the failed save left no part of itself behind.
    EXPECT_EQ(testsupport::readKv(path()).at("currentHeroNum").text, "10");

    vfs.disarm();
    EXPECT_TRUE(game.saver.save());
    EXPECT_EQ(testsupport::readKv(path()).at("currentHeroNum").text, "15");
    // Closes the store while vfs still exists; the store outlives this test's local objects and
    // would be left with a connection on a file layer that is gone.
    restartStore();
}

// For N = 1, 2, ...: the N-th open, write or sync of a save fails, until a save runs clean; once
// in a process that opens the store for that save, once with the store already open.
TEST_F(SaveManagerTest, AFailedOpenWriteOrSyncKeepsThePreviousSaveWhole) {
    // A save that also opens the store performs more file operations, so the two ways have
    // different points of failure.
    for (const bool freshProcess : {true, false}) {
        SCOPED_TRACE(freshProcess ? "store opened by the failing save" : "store already open");
        testsupport::FaultyVfs vfs;
        Game game;
        savetest::buildRichState(*game.gm);
        int n = 1;
        // The limit only keeps the loop from running on if no save ever gets through; the normal
        // way out is the break below.
        for (; n < 500; ++n) {
            SCOPED_TRACE("failing operation " + std::to_string(n));
            vfs.disarm();
            game.gm->addHeroNum(1);
            // Made with the fault off, this is the save that must survive the failing one.
            ASSERT_TRUE(game.saver.save());
            if (freshProcess) {
                // Closes the store, so the save under test has to open it and the failures reach
                // the opening too.
                restartStore();
            }
            const auto previous = testsupport::readKv(path());

            game.gm->addHeroNum(1);
            // A second key changes along with the hero count, so a file holding only one of the
            // two changes would be noticed.
            game.gm->tapGenerator();
            const json inMemory = dump(*game.gm);
            vfs.arm(n);
            const bool saved = game.saver.save();
            // Read before disarm(), which comes before the reads of the file below so that they
            // cannot hit the fault themselves.
            const bool fired = vfs.fired();
            vfs.disarm();

            EXPECT_EQ(dump(*game.gm), inMemory) << "the state in memory is kept";
            EXPECT_EQ(testsupport::querySql(path(), "PRAGMA integrity_check"),
                      std::vector<std::string>{"ok"});
            const auto onDisk = testsupport::readKv(path());
            // The save finished with fewer than n operations, so each point of failure has been
            // tried and this clean run ends the loop.
            if (!fired) {
                EXPECT_TRUE(saved);
                break;
            }
            if (saved) {
                // SQLite got past the failure by itself: then the new state is there in full.
                EXPECT_EQ(onDisk.at("currentHeroNum").text, std::to_string(game.gm->getCurrentHeroNum()));
                EXPECT_EQ(onDisk.at("totalTapGeneratorCount").text,
                          std::to_string(game.gm->getTotalTapGeneratorCount()));
            } else {
                EXPECT_EQ(onDisk, previous) << "the previous save, whole";
                EXPECT_GE(logsMentioning("not saved") + logsMentioning("cannot open"), 1) << allLogs();
                // The same game saves again without a reload: a failure must not leave the store
                // stuck in a half-done transaction.
                EXPECT_TRUE(game.saver.save()) << "the next save succeeds";
                EXPECT_EQ(testsupport::readKv(path()).at("currentHeroNum").text,
                          std::to_string(game.gm->getCurrentHeroNum()));
            }
            restartStore();
            EXPECT_EQ(testsupport::querySql(path(), "PRAGMA integrity_check"),
                      std::vector<std::string>{"ok"});
            // A file that failed to open at start is kept aside, unread, before the save goes on.
            for (const auto& name : testsupport::filesStartingWith(dataDir_, "save.sqlite3.")) {
                // rfind at position 0 tests for a prefix. Any other suffix would mean that a
                // failed operation was mistaken for a damaged file.
                ASSERT_EQ(name.rfind("save.sqlite3.unread-", 0), 0u)
                    << "nothing is taken for damaged: " << name;
                EXPECT_EQ(testsupport::readKv(dataDir_ + "/" + name), previous);
                // Removed so that the next round finds only the files it has set aside itself.
                std::filesystem::remove(dataDir_ + "/" + name);
            }
        }
        RecordProperty(freshProcess ? "failurePointsFresh" : "failurePointsOpen", n - 1);
        // n is one more than the number of operations that failed, so 3 means that at least two
        // were tried.
        EXPECT_GE(n, 3) << "a save writes and syncs";
        EXPECT_LT(n, 500);
        // The connection must be closed before vfs goes out of scope at the end of this round.
        restartStore();
    }
}

// A real read-only folder: the saver runs in a child process, which drops root first, since root
// writes wherever it likes.
TEST_F(SaveManagerTest, OnAReadOnlyDiskTheSaveLoadsAndEverySaveFailsSayingWhy) {
    {
        Game game;
        savetest::endTutorial(*game.gm);
        game.gm->addHeroNum(100);
        ASSERT_TRUE(game.saver.save());
    }
    restartStore();  // no SQLite connection may cross fork()
    const auto before = testsupport::readKv(path());
    ASSERT_FALSE(std::filesystem::exists(path() + "-wal"));
    // Lets another user pass through the temporary folder, as the child has to reach the file
    // after giving up root.
    ASSERT_EQ(chmod(tmp_.str().c_str(), 0755), 0);
    ASSERT_EQ(chmod(path().c_str(), 0444), 0);
    // The file's own mode is not enough: SQLite also creates its journal files in this folder, and
    // that has to fail too.
    ASSERT_EQ(chmod(dataDir_.c_str(), 0555), 0);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // The group goes first, because a process that has given up root may no longer change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            // This exit code tells the parent to skip the test instead of failing it.
            _exit(77);
        }
        if (access(path().c_str(), R_OK) != 0) {
            _exit(77);  // the temporary folder's parents keep other users out
        }
        Game game;
        const bool loaded = game.saver.load();
        const unsigned long long heroes = game.gm->getCurrentHeroNum();
        game.gm->addHeroNum(5);
        const bool saved = game.saver.save();
        // A failed expectation in the child would not count in the parent, so the results travel
        // through the pipe. The first line is expected to read "1 100 0 105", followed by the log.
        std::string report = std::to_string(loaded) + " " + std::to_string(heroes) + " " +
                             std::to_string(saved) + " " + std::to_string(game.gm->getCurrentHeroNum()) +
                             "\n" + allLogs();
        [[maybe_unused]] ssize_t n = write(fds[1], report.data(), report.size());
        // Leaves without running destructors or exit handlers, which would act on the child's
        // copies of the test's objects, such as the temporary folder the parent still uses.
        _exit(0);
    }
    // The parent's own copy of the write end has to go, or the read loop would never see the end
    // of the report.
    close(fds[1]);
    std::string report;
    char buf[512];
    // Reads to the end before waiting for the child; a log larger than the pipe's buffer would
    // otherwise block both processes.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        report.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Permissions are put back before the checks that may return early, since files in a read-only
    // folder cannot be removed afterwards.
    chmod(dataDir_.c_str(), 0755);
    chmod(path().c_str(), 0644);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no user that the folder is read-only for can reach the save";
    }
    ASSERT_EQ(WEXITSTATUS(status), 0) << report;

    int loaded = -1, saved = -1;
    unsigned long long heroes = 0, heroesAfter = 0;
    // Takes the four numbers off the first line; anything less than four means that the report was
    // cut short or never written.
    ASSERT_EQ(std::sscanf(report.c_str(), "%d %llu %d %llu", &loaded, &heroes, &saved, &heroesAfter), 4)
        << report;
    EXPECT_EQ(loaded, 1) << "the save is read: " << report;
    EXPECT_EQ(heroes, 100u);
    EXPECT_EQ(saved, 0) << report;
    EXPECT_EQ(heroesAfter, 105u) << "the game goes on in memory";
    EXPECT_NE(report.find("can only be read, not written"), std::string::npos) << report;
    EXPECT_NE(report.find("not saved"), std::string::npos) << report;
    EXPECT_EQ(testsupport::readKv(path()), before);
    EXPECT_TRUE(testsupport::filesStartingWith(dataDir_, "save.sqlite3.").empty()) << "nothing moved aside";
}

TEST_F(SaveManagerTest, AnUnreadableSaveFileIsKeptAsideAndTheGameStartsFresh) {
    // No store has been opened yet in this test, so the folder may not exist.
    std::filesystem::create_directories(dataDir_);
    // A page of one repeated byte lacks the header that each SQLite database starts with, so the
    // file cannot be opened as one.
    testsupport::writeFileBytes(path(), std::vector<char>(4096, '\x5a'));
    Game game;
    EXPECT_FALSE(game.saver.load());
    EXPECT_EQ(game.gm->getTutorialState(), 0);
    EXPECT_GE(logsMentioning("is kept at"), 1) << allLogs();
    // The suffix "damaged-" marks a file that is not a usable database, unlike "unread-" after a
    // failed open and "repaired-" for a readable file with bad values.
    EXPECT_EQ(testsupport::filesStartingWith(dataDir_, "save.sqlite3.damaged-").size(), 1u);
    savetest::endTutorial(*game.gm);
    // With the bad file out of the way, the new game can save under the usual name.
    EXPECT_TRUE(game.saver.save());
}

// One damaged tutorial state used to stop the load, restart the tutorial and let its first save
// overwrite an intact rich save in place. Each key is read on its own now, a damaged tutorial state
// on a save with progress reads as ended, and the file as found is kept before the first write.
TEST_F(SaveManagerTest, ADamagedKeyOnARichSaveHidesNothingAndTheSaveAsFoundIsKept) {
    json saved;
    {
        Game game;
        savetest::buildRichState(*game.gm);
        ASSERT_TRUE(game.saver.save());
        saved = savetest::savedPart(*game.gm);
    }
    restartStore();
    const auto goodFile = testsupport::readFileBytes(path());
    for (const char* damage : {"'4 '", "'abc'", "4.5", "x'04'", "NULL"}) {
        SCOPED_TRACE(damage);
        restartStore();
        // The prefix has no trailing dot, so it also matches the save itself and its companion
        // files. Copies kept in the previous round go too, which lets the count of one below hold
        // in each round.
        for (const auto& f : testsupport::filesStartingWith(dataDir_, "save.sqlite3")) {
            std::filesystem::remove(dataDir_ + "/" + f);
        }
        testsupport::writeFileBytes(path(), goodFile);
        testsupport::execSql(path(),
                             std::string("UPDATE kv SET value = ") + damage + " WHERE key = 'tutorialState'");
        // Read after the damage and before the load: the kept copy must match these rows, bad
        // value included.
        const auto damagedRows = testsupport::readKv(path());
        // Empties the list of notices, which belongs to the class and not to a game, so only those
        // of this round are counted.
        engine::UserDefault::takeNotices();

        Game game;
        ASSERT_TRUE(game.saver.load()) << allLogs();
        json loaded = savetest::savedPart(*game.gm);
        EXPECT_EQ(loaded, saved) << "every other field as saved";
        ASSERT_TRUE(game.saver.save());
        const auto kept = testsupport::filesStartingWith(dataDir_, "save.sqlite3.repaired-");
        ASSERT_EQ(kept.size(), 1u) << allLogs();
        EXPECT_EQ(testsupport::readKv(dataDir_ + "/" + kept[0]), damagedRows) << "the file as it was found";
        // The save has written the repaired state over the bad value, so a later load has nothing
        // left to repair.
        EXPECT_EQ(testsupport::readKv(path()).at("tutorialState").text, "4");
        const auto notices = engine::UserDefault::takeNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find(kept[0]), std::string::npos) << "the player hears where: " << notices[0];
        // The value was put right by the first save, so a second one must not make another copy.
        ASSERT_TRUE(game.saver.save());
        EXPECT_EQ(testsupport::filesStartingWith(dataDir_, "save.sqlite3.repaired-").size(), 1u)
            << "one copy";
    }
}

// Without the keys that show progress a damaged tutorial state reads as a running tutorial; its
// end saves every key over the file, so the file as found must be kept first all the same.
TEST_F(SaveManagerTest, ADamagedTutorialStateReadAsRunningStillKeepsTheFileAsFound) {
    {
        Game game;
        savetest::endTutorial(*game.gm);
        ASSERT_TRUE(game.saver.save());
    }
    restartStore();
    // Removes the two keys that show progress and leaves a hero count that is easy to recognise,
    // so the kept copy can be told from the file the new game writes.
    testsupport::execSql(path(),
                         "DELETE FROM kv WHERE key IN ('lastUpdateTime', 'totalHeroNum');"
                         "UPDATE kv SET value = '12345678' WHERE key = 'currentHeroNum';"
                         "UPDATE kv SET value = 'abc' WHERE key = 'tutorialState'");
    const auto damagedRows = testsupport::readKv(path());
    engine::UserDefault::takeNotices();

    Game game;
    EXPECT_FALSE(game.saver.load()) << "read as a running tutorial";
    // The new game ends its tutorial, which is what lets the save go ahead and overwrite the old
    // values.
    savetest::endTutorial(*game.gm);
    ASSERT_TRUE(game.saver.save());
    const auto kept = testsupport::filesStartingWith(dataDir_, "save.sqlite3.repaired-");
    ASSERT_EQ(kept.size(), 1u) << allLogs();
    EXPECT_EQ(testsupport::readKv(dataDir_ + "/" + kept[0]), damagedRows) << "the file as it was found";
    // The old count survives only in the copy; the current file now holds the new game's count.
    EXPECT_EQ(testsupport::readKv(dataDir_ + "/" + kept[0]).at("currentHeroNum").text, "12345678");
}

TEST_F(SaveManagerTest, AHugeDamagedValueMakesAShortLogLine) {
    {
        Game game;
        savetest::endTutorial(*game.gm);
        ASSERT_TRUE(game.saver.save());
    }
    restartStore();
    // In SQLite's printf the precision of %c repeats the character, so this stores five million of
    // them.
    testsupport::execSql(path(),
                         "UPDATE kv SET value = printf('%.*c', 5000000, 'x') WHERE key = 'currentHeroNum'");
    Game game;
    ASSERT_TRUE(game.saver.load());
    EXPECT_EQ(game.gm->getCurrentHeroNum(), 0u);
    // The failure message is cut to 400 characters, or a log that did contain the value would
    // flood the test output.
    ASSERT_EQ(logsMentioning("\"currentHeroNum\""), 1) << allLogs().substr(0, 400);
    for (const auto& l : logs_) {
        EXPECT_LT(l.size(), 300u) << l.substr(0, 300);
    }
    // The line gives the value's length in place of its full text.
    EXPECT_NE(allLogs().find("(5000000 bytes)"), std::string::npos) << allLogs().substr(0, 400);
}

TEST_F(SaveManagerTest, TheLatestSeenTimeIsSavedAfterTheLastUpdateAndNeverLoadsBelowIt) {
    {
        Game game;
        savetest::endTutorial(*game.gm);
        ASSERT_TRUE(game.saver.save());
    }
    restartStore();
    const auto goodFile = testsupport::readFileBytes(path());
    EXPECT_EQ(testsupport::readKv(path()).at("latestSeenTime"), (RawValue{"text", std::to_string(kStart)}));
    struct Case {
        const char* sqlValue;  // nullptr: missing, as in a save of an earlier version
        int32_t expected;
    };
    // Missing, unreadable and too early values all give way to the last update, which is kStart:
    // 12 lies below it and is raised to it. 1800000000 is kept as stored.
    const Case cases[] = {
        {nullptr, kStart},
        {"'12'", kStart},
        {"'abc'", kStart},
        {"'1800000000'", 1800000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sqlValue != nullptr ? c.sqlValue : "(missing)");
        restartStore();
        testsupport::writeFileBytes(path(), goodFile);
        testsupport::execSql(path(), c.sqlValue == nullptr
                                         ? std::string("DELETE FROM kv WHERE key = 'latestSeenTime'")
                                         : "UPDATE kv SET value = " + std::string(c.sqlValue) +
                                               " WHERE key = 'latestSeenTime'");
        // Fifty seconds past the saved last update, so a fallback to the clock would show as
        // kStart + 50 and fail the first three cases.
        now_ = kStart + 50;
        Game game;
        ASSERT_TRUE(game.saver.load());
        EXPECT_EQ(game.gm->getLatestSeenTime(), c.expected);
    }
}

}  // namespace
