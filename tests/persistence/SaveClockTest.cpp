// A clock that is wrong for a session, across real saves and reloads: the time away is measured
// from the latest moment the game has ever seen, so no span is credited twice and none is invented.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SaveTestSupport.h"
#include "support/RawSqlite.h"

using savetest::dump;
using savetest::kStart;

namespace {

constexpr int32_t kYear2001 = 978'307'200;  // 2001-01-01, a dead clock's idea of now
constexpr uint64_t kHeroes = 10'000'000;

class SaveClockTest : public savetest::SaveTest {
protected:
    /// A saved game at kStart: the tutorial over, kHeroes held, four killers, stage 0 at level
    /// 1000, left to the
    /// background (so the schedule of the time away is stored too).
    void saveAGameAtStart() {
        now_ = kStart;
        Game game;
        game.gm->seedRandom(3);
        savetest::endTutorial(*game.gm);
        game.gm->addHeroNum(kHeroes + 2 * game.gm->getNextKillerPrice() + 2 * 1000000);
        game.gm->buyCase(1);
        for (int k = 0; k < 4; ++k)
            game.gm->buyNextKiller();
        game.gm->subHeroNum(game.gm->getCurrentHeroNum() - kHeroes);
        StageInfo* stage = game.gm->getStageInfo(0);
        while (stage->getItemCount() < 1000)
            stage->buyNextItem();  // 100 heroes a second, 4 while away
        game.gm->onEnterBackground();
        ASSERT_TRUE(game.saver.save());
        restartStore();
    }

    /// One run of the program at `at`: load, launch replay, `frames` frames, leave, save.
    void session(int32_t at, int frames) {
        now_ = at;
        Game game;
        ASSERT_TRUE(game.saver.load());
        game.gm->onApplicationLaunched();
        for (int f = 0; f < frames; ++f)
            game.gm->update(1.0 / 60);
        game.gm->onEnterBackground();
        ASSERT_TRUE(game.saver.save());
        restartStore();
    }

    nlohmann::json loadAndLaunch(int32_t at) {
        now_ = at;
        Game game;
        EXPECT_TRUE(game.saver.load());
        game.gm->onApplicationLaunched();
        nlohmann::json s = dump(*game.gm);
        restartStore();
        return s;
    }

    int killersOf(const nlohmann::json& s) const { return s["killerNum"].get<int>(); }
};

TEST_F(SaveClockTest, ASessionWithTheClockInThePastReplaysNoTimeOnTheNextLaunch) {
    saveAGameAtStart();
    session(kYear2001, 60);
    const nlohmann::json back = loadAndLaunch(kStart + 600);
    // Ten minutes after the last moment seen: production only, no visit, no killer used.
    EXPECT_EQ(back["totalEnemyAppearCount"], 0);
    EXPECT_EQ(killersOf(back), 4);
    EXPECT_GE(back["currentHeroNum"].get<uint64_t>(), kHeroes);
    EXPECT_EQ(back["latestSeenTime"], kStart + 600);
}

TEST_F(SaveClockTest, AClockSetBackADayAndForwardAgainCreditsEachSpanOnce) {
    saveAGameAtStart();
    // Back a day, played for a minute, then forward to an hour after the first run.
    session(kStart - 86400, 3600);
    const nlohmann::json back = loadAndLaunch(kStart + 3600);

    // The same, with no detour through the past: the span kStart..kStart+3600 once.
    restartStore();
    testsupport::TempDir other;
    engine::FileUtils::getInstance()->setWritablePath(other.str() + "/data");
    saveAGameAtStart();
    const nlohmann::json straight = loadAndLaunch(kStart + 3600);

    EXPECT_LE(back["totalEnemyAppearCount"].get<int>(), straight["totalEnemyAppearCount"].get<int>() + 1);
    EXPECT_LE(back["totalEnemyAppearCount"].get<int>(), 2);
    // Only the production of the set-back minute, by frames (6,000); the day credited a second
    // time would be 345,600 more.
    const uint64_t gained = back["totalHeroNum"].get<uint64_t>() - straight["totalHeroNum"].get<uint64_t>();
    EXPECT_LE(gained, 6000u);
}

TEST_F(SaveClockTest, ADamagedScheduledVisitDateIsNotReplayedAsDecades) {
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"enemy_predicate_23_appearDate", "'100'"},  // the last entry: the extension started there
        {"enemy_predicate_0_appearDate", "'100'"},
        {"enemy_predicate_5_appearDate", "'978307200'"},
    };
    saveAGameAtStart();
    const auto goodFile = testsupport::readFileBytes(path());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        restartStore();
        testsupport::writeFileBytes(path(), goodFile);
        testsupport::execSql(
            path(), "UPDATE kv SET value = " + std::string(c.value) + " WHERE key = '" + c.key + "'");
        const nlohmann::json back = loadAndLaunch(kStart + 600);
        EXPECT_EQ(back["totalEnemyAppearCount"], 0);
        EXPECT_EQ(killersOf(back), 4);
        EXPECT_GE(back["currentHeroNum"].get<uint64_t>(), kHeroes);
    }
}

TEST_F(SaveClockTest, NoTimeBeforeTheDebutIsReplayed) {
    // Both bases of the span damaged to the same early date: only the time since the debut counts.
    saveAGameAtStart();
    testsupport::execSql(path(),
                         "UPDATE kv SET value = '100' WHERE key IN ('lastUpdateTime', 'latestSeenTime')");
    const nlohmann::json back = loadAndLaunch(kStart + 600);
    EXPECT_EQ(back["totalEnemyAppearCount"], 0);
    EXPECT_EQ(back["currentHeroNum"].get<uint64_t>(), kHeroes + 600 * 4);
}

TEST_F(SaveClockTest, TheLatestMomentSeenIsSavedAndDefaultsToTheLastUpdate) {
    saveAGameAtStart();
    session(kYear2001, 1);
    {
        now_ = kYear2001;
        Game game;
        ASSERT_TRUE(game.saver.load());
        EXPECT_EQ(game.gm->getLatestSeenTime(), kStart);
        EXPECT_EQ(dump(*game.gm)["lastUpdateTime"], kYear2001 + 0);
    }
    restartStore();
    // An older save without the key: the last update stands in for it.
    testsupport::execSql(path(), "DELETE FROM kv WHERE key = 'latestSeenTime'");
    now_ = kStart;
    Game game;
    ASSERT_TRUE(game.saver.load());
    EXPECT_EQ(game.gm->getLatestSeenTime(), kYear2001);
}

}  // namespace
