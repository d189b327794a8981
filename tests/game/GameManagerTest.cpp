/*
 * Checks the base that the rest of the game rests on: starting values, the state dump, hero counts
 * that saturate, production per frame, random draws, number conversions and the clock. Tests on
 * the fixture drive a manager of their own and read its inner state through the JSON dump, with
 * time taken from the fixture's clock. The plain tests build their own managers or call the
 * countmath functions directly, for edge values that a real draw would hardly ever give. The clock
 * source is shared by the whole process, so a test that sets it has to clear it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "GameTestSupport.h"
#include "game/CountMath.h"

namespace {

using gametest::GameTest;
using gametest::START;
constexpr uint64_t MAX = std::numeric_limits<uint64_t>::max();

// The clock already stands at START when the manager is built, so both dates must have been taken
// from it. A kind of -1 means no enemy, on the field or predicted.
TEST_F(GameTest, StartsFromTheInitialValues) {
    const auto s = state();
    EXPECT_EQ(s["debutDate"], START);
    EXPECT_EQ(s["lastUpdateTime"], START);
    EXPECT_EQ(s["caseNum"], 1);
    EXPECT_EQ(s["appearingEnemyType"], -1);
    EXPECT_EQ(s["enemyPredicate"]["type"], -1);  // the tutorial has not ended
    EXPECT_EQ(s["enemyPredicate"]["appearDate"], 0);
    EXPECT_EQ(s["tutorialState"], 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s["stageInfos"][i]["stageIndex"], i);
}

TEST_F(GameTest, DumpNamesEveryFieldInModelOrder) {
    const char* names[] = {"debutDate",
                           "currentHeroNum",
                           "totalHeroNum",
                           "maxPossessHeroNum",
                           "heroNumFraction",
                           "rareCharaGotCount",
                           "generatorNum",
                           "totalTapGeneratorCount",
                           "totalHeroNumByTap",
                           "stageInfos",
                           "appearingEnemyType",
                           "appearingEnemyAttackCount",
                           "appearingEnemyKilledHeroNum",
                           "appearingEnemyAppearDate",
                           "enemyHistories",
                           "totalEnemyAppearCount",
                           "totalKillEnemyCount",
                           "totalHeroNumKilledByEnemy",
                           "enemyPredicate",
                           "enemyPredicates",
                           "caseNum",
                           "killerNum",
                           "totalUsedKillerCount",
                           "lastShareDate",
                           "gotReviewBonus",
                           "lastUpdateTime",
                           "latestSeenTime",
                           "predicts",
                           "tutorialState",
                           "killEnemyNumInBackground",
                           "killedHeroNumInBackground",
                           "delegate"};
    // ordered_json keeps the keys as written; the plain json behind state() sorts them and would
    // hide a wrong order.
    const auto s = nlohmann::ordered_json::parse(dumpGameState(*gm));
    // Has to be fatal: with more keys than names, the loop below would read past the end of the
    // array.
    ASSERT_EQ(s.size(), std::size(names));
    size_t i = 0;
    for (const auto& item : s.items())
        EXPECT_EQ(item.key(), names[i++]);
}

// The largest count has more digits than a double can hold and would come out as
// 18446744073709551616. Searching the raw text proves that the digits themselves are written as an
// integer.
TEST_F(GameTest, DumpKeepsTheLargestCountExact) {
    gm->addHeroNum(MAX);
    EXPECT_EQ(state()["currentHeroNum"].get<uint64_t>(), MAX);
    EXPECT_NE(dumpGameState(*gm).find("18446744073709551615"), std::string::npos);
}

// Three numbers move separately. Held goes 100, 70, 0, 150; the peak stays at 100 until 150 passes
// it; the total only grows, 100 + 150 = 250, whatever is spent.
TEST_F(GameTest, AddAndSubKeepTheHighWaterMark) {
    EXPECT_EQ(gm->addHeroNum(100), 100u);
    EXPECT_EQ(gm->subHeroNum(30), 70u);
    EXPECT_EQ(gm->getMaxPossessHeroNum(), 100u);  // earlier peak kept after spending
    EXPECT_EQ(gm->subHeroNum(500), 0u);           // more than held stops at 0
    EXPECT_EQ(gm->getMaxPossessHeroNum(), 100u);
    EXPECT_EQ(gm->getTotalHeroNum(), 100u);
    gm->addHeroNum(150);
    EXPECT_EQ(gm->getMaxPossessHeroNum(), 150u);  // past the peak: the new count
    EXPECT_EQ(gm->getTotalHeroNum(), 250u);
}

// MAX - 5 plus 10 would wrap to 4. After everything is spent, the held count works normally again
// from 0, while the lifetime total stays at the top.
TEST_F(GameTest, CountsSaturateInsteadOfWrapping) {
    gm->addHeroNum(MAX - 5);
    EXPECT_EQ(gm->addHeroNum(10), MAX);
    EXPECT_EQ(gm->getTotalHeroNum(), MAX);
    EXPECT_EQ(gm->getMaxPossessHeroNum(), MAX);
    gm->subHeroNum(MAX);
    gm->addHeroNum(7);
    EXPECT_EQ(gm->getCurrentHeroNum(), 7u);
    EXPECT_EQ(gm->getTotalHeroNum(), MAX);
}

// At 0.1 heroes a second and 60 frames a second, a whole hero takes about 600 frames. Rounding in
// the repeated addition can make it 601, so the expected frame is found by running the same
// additions instead of being written down.
TEST_F(GameTest, FractionCarriesUntilTheFirstWholeHero) {
    gm->addHeroNum(15);
    ASSERT_TRUE(gm->buyNextStageItem(0));
    ASSERT_DOUBLE_EQ(gm->getTotalHeroProdSpeed(), 0.1);
    const double dt = 1.0 / 60.0;

    // Reference: the frame at which the carried sum first reaches 1, in the same double steps.
    double fraction = 0.0;
    int expectedFrame = 0;
    while (fraction + dt * 0.1 < 1.0) {
        fraction += dt * 0.1;
        ++expectedFrame;
    }
    // The loop stops before the frame that reaches 1, so that frame is added here.
    ++expectedFrame;
    ASSERT_GE(expectedFrame, 600);
    ASSERT_LE(expectedFrame, 601);

    int frame = 0;
    // The limit of 1000 frames ends the loop with a failed check if production never credits
    // anything.
    while (gm->getCurrentHeroNum() == 0 && frame < 1000) {
        gm->update(dt);
        ++frame;
        if (gm->getCurrentHeroNum() == 0) {
            EXPECT_NEAR(state()["heroNumFraction"].get<double>(), frame * 0.1 / 60.0, 1e-9);
        }
    }
    EXPECT_EQ(frame, expectedFrame);
    EXPECT_EQ(gm->getCurrentHeroNum(), 1u);
    // Only the excess over the whole hero may stay behind; one frame adds about 0.0017, so
    // anything near 1 would mean that the carry was not reduced.
    EXPECT_LT(state()["heroNumFraction"].get<double>(), 0.01);
}

// Negative, infinite and NaN steps must credit nothing and leave the carry at 0. A NaN that got
// into the carry would spoil every later sum, so a normal step at the end proves that production
// still works.
TEST_F(GameTest, UpdateWithABadStepCreditsNothing) {
    gm->addHeroNum(15);
    ASSERT_TRUE(gm->buyNextStageItem(0));
    setStageLevel(0, 100);
    const uint64_t before = gm->getCurrentHeroNum();
    for (double dt : {-1.0, -1e300, std::nan(""), std::numeric_limits<double>::infinity(),
                      -std::numeric_limits<double>::infinity()}) {
        gm->update(dt);
        EXPECT_EQ(gm->getCurrentHeroNum(), before) << dt;
        EXPECT_EQ(state()["heroNumFraction"].get<double>(), 0.0) << dt;
    }
    gm->update(1.0);
    EXPECT_GT(gm->getCurrentHeroNum(), before);
}

// About 1.3e12 heroes a second for 1e12 seconds is far beyond 2^64. The count stops at the top and
// the carry is cleared, and a further update neither wraps nor lowers it.
TEST_F(GameTest, HugeProductionSaturatesAndLeavesNoCarry) {
    setStageLevel(9, 1000000);
    gm->update(1e12);
    EXPECT_EQ(gm->getCurrentHeroNum(), MAX);
    EXPECT_EQ(state()["heroNumFraction"].get<double>(), 0.0);
    gm->update(1.0);
    EXPECT_EQ(gm->getCurrentHeroNum(), MAX);
}

TEST_F(GameTest, UpdateRecordsTheTimeOfTheFrame) {
    now = START + 42;
    // A step of zero produces nothing, yet the time of the frame is still noted.
    gm->update(0.0);
    EXPECT_EQ(state()["lastUpdateTime"], START + 42);
}

// Integer draws include both ends, 60 to 180 making 121 values, while the floating ones leave out
// the upper end. With 20000 draws each value is expected about 165 times, and the fixed seed makes
// the result repeatable.
TEST(GameRandom, DrawsStayInRangeAndReachBothEnds) {
    GameManager gm;
    gm.seedRandom(7);
    std::set<int> seen;
    for (int n = 0; n < 20000; ++n) {
        const double r = gm.getRand();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        const int k = gm.getIntRand(60, 180);
        ASSERT_GE(k, 60);
        ASSERT_LE(k, 180);
        seen.insert(k);
        const double f = gm.getFRand(-2.0, 3.0);
        ASSERT_GE(f, -2.0);
        ASSERT_LT(f, 3.0);
    }
    EXPECT_EQ(seen.size(), 121u);  // every value, 60 and 180 included
}

TEST(GameRandom, TheSameSeedGivesTheSameStream) {
    GameManager a;
    GameManager b;
    a.seedRandom(99);
    b.seedRandom(99);
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(a.getRand(), b.getRand());
    // Seeding again starts a new stream at once, whatever was drawn before.
    b.seedRandom(100);
    EXPECT_NE(a.getRand(), b.getRand());
}

TEST(GameRandom, OneDrawTakesTwoOutputsLowWordFirst) {
    GameManager gm;
    gm.seedRandom(5489);
    std::mt19937 reference(5489);
    // Two separate statements, because the order of two engine calls inside one expression is not
    // fixed, and here the first output has to be the low word.
    const auto x1 = static_cast<uint32_t>(reference());
    const auto x2 = static_cast<uint32_t>(reference());
    EXPECT_EQ(gm.getRand(),
              (static_cast<double>(x1) + static_cast<double>(x2) * 4294967296.0) / 18446744073709551616.0);
}

// Exactly, the largest pair gives (2^64 - 1) / 2^64, which a double rounds to 1.0. The result must
// be held at the next double below, or a draw could reach the upper end that getRand excludes.
TEST(GameRandom, TheLargestOutputsStayBelowOne) {
    EXPECT_EQ(countmath::unitFromPair(0, 0), 0.0);
    const double top = countmath::unitFromPair(0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_LT(top, 1.0);
    EXPECT_EQ(top, std::nextafter(1.0, 0.0));
    EXPECT_EQ(countmath::intInRange(top, 60, 180), 180);
    EXPECT_EQ(countmath::intInRange(1.0, 60, 180), 180);  // even a draw of exactly 1
    EXPECT_EQ(countmath::intInRange(0.0, 60, 180), 60);
    // With the upper end one below the lower there is nothing to choose from, and the lower end is
    // returned.
    EXPECT_EQ(countmath::intInRange(0.5, 5, 4), 5);  // empty range
    // The full int range holds 2^32 values, more than an int can count, so the span has to be
    // worked out in a wider type.
    constexpr int lo = std::numeric_limits<int>::min();
    constexpr int hi = std::numeric_limits<int>::max();
    EXPECT_EQ(countmath::intInRange(0.0, lo, hi), lo);  // the span does not overflow
    EXPECT_EQ(countmath::intInRange(top, lo, hi), hi);
}

// Casting a NaN, a negative whole value or anything from 2^64 up to uint64_t is undefined in C++,
// so these inputs need a defined answer: 0 at the low end and for NaN, the largest count at the
// high end. The 9007199254740993.0 literal is 2^53 + 1, which a double cannot hold, so it is
// already rounded to ...992 before the call.
TEST(CountMath, ConversionsToCountsAreChecked) {
    struct Case {
        double in;
        uint64_t out;
    };
    const Case cases[] = {
        {std::nan(""), 0},
        {-1.0, 0},
        {-0.0, 0},
        {0.99, 0},
        {12.7, 12},
        {9007199254740993.0, 9007199254740992ULL},
        {18446744073709549568.0, 18446744073709549568ULL},  // largest double below 2^64
        {18446744073709551616.0, MAX},
        {1e300, MAX},
        {std::numeric_limits<double>::infinity(), MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countmath::toCount(c.in), c.out) << c.in;
}

// Dates beyond 32 bits stop at the nearest limit. A span that runs backwards counts as 0 seconds,
// and the widest one, 2^32 - 1, would overflow if it were subtracted as int32_t.
TEST(CountMath, DatesAreClampedToTheSignedRange) {
    EXPECT_EQ(countmath::clampDate(int64_t{1} << 40), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(countmath::clampDate(-(int64_t{1} << 40)), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(countmath::clampDate(123), 123);
    EXPECT_EQ(countmath::spanSeconds(100, 40), 0.0);
    EXPECT_EQ(
        countmath::spanSeconds(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
        4294967295.0);
}

TEST(GameClock, TheSeamReplacesTheWallClockUntilCleared) {
    setNowSource([] { return 1234; });
    EXPECT_EQ(GameManager::getNowDate(), 1234);
    // An empty source brings back the real clock. Leaving the lambda in place would freeze the
    // time for later tests in the same process.
    setNowSource({});
    const int32_t wall = GameManager::getNowDate();
    EXPECT_GT(wall, 1'600'000'000);
}

// The dump without an argument describes this shared instance. It is expected to own just its
// first case, so a test that buys one on the singleton would break this check.
TEST(GameSingleton, GetGameManagerReturnsTheOneInstance) {
    EXPECT_EQ(getGameManager(), GameManager::getInstance());
    EXPECT_EQ(getGameManager(), getGameManager());
    EXPECT_NE(dumpGameState().find("\"caseNum\":1"), std::string::npos);
}

// Without a listener the game still runs: the enemy comes and the return value says so. The
// delegate was attached while the tutorial ended, so the empty list also shows that this step
// reports nothing.
TEST_F(GameTest, EventsForANullDelegateAreDropped) {
    endTutorial();
    gm->setDelegate(nullptr);
    EXPECT_EQ(gm->getDelegate(), nullptr);
    EXPECT_TRUE(gm->forceAppearEnemy());
    gm->onEnterBackground();
    gm->onEnterForeground();
    EXPECT_TRUE(delegate.events.empty());
}

}  // namespace
