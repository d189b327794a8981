// The share boost timeline, the review bonus, rare heroes, special items and the tutorial.

#include <gtest/gtest.h>

#include <array>

#include "GameTestSupport.h"

namespace {

using gametest::GameTest;
using gametest::START;

TEST_F(GameTest, ABoostRunsForItsLengthThenRecovers) {
    EXPECT_TRUE(gm->canStartShareBoost());  // never boosted
    EXPECT_FALSE(gm->isShareBoosting());
    const int32_t s = START + 100;
    now = s;
    gm->shareBoost();
    struct Case {
        int32_t at;
        bool boosting;
        int rest;
        bool canStart;
        double coef;
    };
    // The boost covers s up to s + 59 and is over at s + 60. Recovery takes 3600 seconds more, and
    // its last second still blocks: s + 3660 refuses and s + 3661 allows a new start.
    const Case cases[] = {
        {s - 1, false, -1, false, 1.0},  // a start date ahead of the clock is no boost
        {s, true, 60, false, 2.0},         {s + 59, true, 1, false, 2.0},    {s + 60, false, -1, false, 1.0},
        {s + 3660, false, -1, false, 1.0}, {s + 3661, false, -1, true, 1.0},
    };
    for (const Case& c : cases) {
        // Only the clock moves and no frame runs, so the answers have to come from the start date
        // and the present alone.
        now = c.at;
        SCOPED_TRACE(c.at - s);
        EXPECT_EQ(gm->isShareBoosting(), c.boosting);
        EXPECT_EQ(gm->getRestShareBoostSec(), c.rest);
        EXPECT_EQ(gm->canStartShareBoost(), c.canStart);
        EXPECT_EQ(gm->getShareBoostCoef(), c.coef);
    }
    EXPECT_EQ(gm->getLastShareBoostEndDate(), s + 60);
    EXPECT_EQ(gm->getShareBoostRecoverDate(), s + 3660);
}

TEST_F(GameTest, UpdateReportsTheEndOfABoostOnce) {
    gm->shareBoost();
    // One frame per second up to the last second of the boost, so an end reported too early would
    // be caught.
    for (int32_t t = START; t <= START + 59; ++t) {
        now = t;
        gm->update(1.0);
    }
    EXPECT_EQ(delegate.count("shareBoostEnded"), 0);
    now = START + 60;
    gm->update(1.0);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 1);
    for (int32_t t = START + 61; t < START + 100; ++t) {
        now = t;
        gm->update(1.0);
    }
    EXPECT_EQ(delegate.count("shareBoostEnded"), 1);
}

TEST_F(GameTest, AFrameAfterADamagedLastUpdateTimeReportsNoBoostThatNeverRan) {
    // This frame leaves the last update time at 0, so the next one spans everything from 0 to
    // START. No boost was started, so none may be reported as ended.
    now = 0;
    gm->update(1.0 / 60);
    now = START;
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 0);
}

TEST_F(GameTest, ABoostDoublesTheProductionOfAFrame) {
    setStageLevel(0, 1000);
    gm->update(1.0);
    EXPECT_EQ(gm->getCurrentHeroNum(), 100u);
    gm->shareBoost();
    // The clock stands still and the length passed to update drives production. This second brings
    // 200 on top of the 100.
    gm->update(1.0);
    EXPECT_EQ(gm->getCurrentHeroNum(), 300u);
}

TEST(GameRemoteValues, WithNoHostTheDefaultsHold) {
    EXPECT_EQ(g_getShareBoostCoef(), 2.0);
    EXPECT_EQ(g_getShareBoostTime(), 60);
    EXPECT_EQ(g_getShareBoostRecoverInterval(), 3600);
}

TEST_F(GameTest, TheReviewBonusIsPermanent) {
    EXPECT_FALSE(gm->hasReviewBonus());
    EXPECT_EQ(gm->getReviewBonusCoef(), 1.0);
    gm->setReviewed();
    // The second call must not stack: the factor stays 1.1 and does not become 1.21.
    gm->setReviewed();
    EXPECT_TRUE(gm->hasReviewBonus());
    EXPECT_EQ(gm->getReviewBonusCoef(), 1.1);
    EXPECT_TRUE(state()["gotReviewBonus"].get<bool>());
}

TEST_F(GameTest, RareHeroesComeFromOpenStagesByWeight) {
    setStageLevel(0, 100);
    // Level 100 opens the third item, which gives stage 0 ten times the weight of stage 1.
    gm->getStageInfo(0)->buyPowerupItem(2);
    setStageLevel(1, 1);
    EXPECT_EQ(gm->getRareCharaAppearRate(0), 0.01);
    EXPECT_EQ(gm->getRareCharaAppearRate(1), 0.001);
    // Slot 0 counts ordinary heroes, and slot t counts rare ones from stage t - 1.
    std::array<int, 11> seen{};
    constexpr int draws = 400000;
    for (int n = 0; n < draws; ++n)
        ++seen[static_cast<size_t>(gm->getCreateCharaType())];
    const int rare = draws - seen[0];
    // The chance of a rare hero is 1 in 100 overall. The stage rates only share it out, 10 to 1
    // here, so about 3636 and 364 of 4000.
    EXPECT_NEAR(rare, draws * 0.01, 300);  // about 4000, sigma about 63
    EXPECT_NEAR(seen[1], rare * 10.0 / 11.0, 150);
    EXPECT_NEAR(seen[2], rare * 1.0 / 11.0, 150);
    EXPECT_GT(seen[2], 0);
    for (size_t t = 3; t < seen.size(); ++t)
        EXPECT_EQ(seen[t], 0) << t;  // only opened stages
}

TEST_F(GameTest, WithNoStageEveryHeroIsOrdinary) {
    // At 1 in 100, this many draws would almost surely show a rare hero if the missing stages were
    // not checked.
    for (int n = 0; n < 20000; ++n)
        ASSERT_EQ(gm->getCreateCharaType(), 0);
}

TEST_F(GameTest, RareDrawsFollowTheSharedStream) {
    setStageLevel(0, 1);
    GameManager twin;
    twin.seedRandom(12345);
    twin.getStageInfo(0)->buyNextItem();
    for (int n = 0; n < 5000; ++n) {
        const int type = gm->getCreateCharaType();
        // Repeats the first draw of the manager under test. Both streams stay in step only if the
        // twin draws exactly as often.
        const bool rare = twin.getRand() < 0.01;
        if (rare)
            twin.getRand();  // the stage draw is made only for a rare hero
        ASSERT_EQ(type != 0, rare) << n;
    }
}

TEST_F(GameTest, StagePhotosUnlockAtLevelFifty) {
    setStageLevel(3, 49);
    EXPECT_FALSE(gm->isSpecialItemUnlocked(3));
    setStageLevel(3, 50);
    EXPECT_TRUE(gm->isSpecialItemUnlocked(3));
    // Item 10 needs all ten stages at level 50, so one stage is not enough.
    EXPECT_FALSE(gm->isSpecialItemUnlocked(10));
    for (int i = 0; i < 10; ++i)
        setStageLevel(i, 50);
    EXPECT_TRUE(gm->isSpecialItemUnlocked(10));
    EXPECT_FALSE(gm->isSpecialItemUnlocked(12));
    EXPECT_FALSE(gm->isSpecialItemUnlocked(-1));
}

TEST_F(GameTest, TheLastPhotoNeedsEverything) {
    // Everything bought: five generators, five cases, every third powerup item.
    for (int n = 0; n < 2000; ++n)
        gm->tapGenerator();
    gm->addHeroNum(UINT64_MAX);
    for (int i = 1; i < 5; ++i)
        ASSERT_TRUE(gm->buyGenerator(i));
    for (int k = 1; k < 5; ++k) {
        gm->addHeroNum(UINT64_MAX);
        ASSERT_TRUE(gm->buyCase(k));
    }
    for (int i = 0; i < 10; ++i) {
        // Level 100 meets the unlock level of the third item on every stage, the highest being
        // 100.
        setStageLevel(i, 100);
        gm->getStageInfo(i)->buyPowerupItem(2);
    }
    // Sets the counters directly, since drawing every kind by chance would take far too long. Nine
    // of ten are set, which leaves exactly one condition open.
    for (int t = 0; t < 9; ++t)
        gm->rareCharaGotCount[static_cast<size_t>(t)] = 1;
    EXPECT_FALSE(gm->isSpecialItemUnlocked(11));  // the tenth rare hero is still missing
    gm->rareCharaGotCount[9] = 1;
    EXPECT_TRUE(gm->isSpecialItemUnlocked(11));
    gm->getStageInfo(5)->buyPowerupItem(1);  // a lower item changes nothing
    EXPECT_TRUE(gm->isSpecialItemUnlocked(11));
}

TEST_F(GameTest, TheTutorialAdvancesToItsEnd) {
    // The end is listed twice because a further call after it must change nothing.
    const TutorialState steps[] = {TUTORIAL_STATE_STEP1, TUTORIAL_STATE_STEP2, TUTORIAL_STATE_STEP3,
                                   TUTORIAL_STATE_ENDED, TUTORIAL_STATE_ENDED};
    for (TutorialState expected : steps) {
        // Checked before the step: the tutorial may not count as ended while a step short of the
        // end is still to come.
        EXPECT_FALSE(gm->hasTutorialEnded() && expected != TUTORIAL_STATE_ENDED);
        EXPECT_EQ(gm->proceedTutorialState(), expected);
    }
    EXPECT_TRUE(gm->hasTutorialEnded());
    EXPECT_EQ(gm->getTutorialState(), TUTORIAL_STATE_ENDED);
}

}  // namespace
