// The enemy on the field, its attacks, leaving and being driven off, and the visit records.

#include <gtest/gtest.h>

#include <array>

#include "GameTestSupport.h"

namespace {

using gametest::GameTest;
using gametest::START;

// GoogleTest's ASSERT_TRUE returns only from the function it stands in, so a failure in bringEnemy
// marks the test as failed but the test body still runs on.
class EnemyTest : public GameTest {
protected:
    /// Brings an enemy of the given stage range onto the field at once.
    void bringEnemy() { ASSERT_TRUE(gm->forceAppearEnemy()); }
};

// A blow takes 12 % of a tenth of the held heroes, cut to a whole number: 1000 gives 12, and
// 123456789 gives 1481481. Where that would be 0, as for 5 held, it takes 1, but with nothing held
// it takes nothing.
TEST_F(EnemyTest, AttackSizeFollowsTheHeldHeroes) {
    bringEnemy();
    ASSERT_EQ(gm->getCurrentEnemyData(), GameManager::getEnemyData(ENEMY_TYPE_0));
    struct Case {
        uint64_t held;
        uint64_t taken;
    };
    for (const Case c :
         {Case{0, 0}, Case{1, 1}, Case{5, 1}, Case{1000, 12}, Case{1009, 12}, Case{123456789, 1481481}}) {
        setHeroes(c.held);
        EXPECT_EQ(gm->getKilledHeroNumByEnemy(), c.taken) << c.held;
    }
}

// With an empty field, attacking, leaving and driving off do nothing and say so by 0 or false.
TEST_F(EnemyTest, WithNoEnemyAnAttackTakesNothing) {
    setHeroes(1000);
    EXPECT_EQ(gm->getCurrentEnemyData(), nullptr);
    EXPECT_EQ(gm->getKilledHeroNumByEnemy(), 0u);
    EXPECT_EQ(gm->killHeroByEnemy(), 0u);
    EXPECT_EQ(gm->getCurrentHeroNum(), 1000u);
    EXPECT_FALSE(gm->disappearEnemy());
    // An arbitrary marker: a failed killEnemy must leave the caller's variable as it was, not set
    // it to 0.
    uint64_t bonus = 77;
    EXPECT_FALSE(gm->killEnemy(&bonus));
    EXPECT_EQ(bonus, 77u);
}

// Nine blows leave the enemy on the field and the tenth ends the visit. Each blow is worked out
// from what is still held, 12 from 1000 and then 11 from 988, so the test adds up the returned
// values instead of multiplying.
TEST_F(EnemyTest, TheTenthAttackSendsTheEnemyAway) {
    // Without this no next visit would be drawn on departure, and the range checks at the end
    // would have nothing to look at.
    endTutorial();
    setHeroes(1000);
    bringEnemy();
    uint64_t taken = 0;
    for (int n = 0; n < 9; ++n)
        taken += gm->killHeroByEnemy();
    EXPECT_TRUE(gm->isScountManAppearing());
    EXPECT_EQ(delegate.count("disappearEnemy"), 0);
    // Moving the clock before the last blow separates arrival from departure: the record must keep
    // START, while the next visit is counted from START + 45.
    now = START + 45;
    taken += gm->killHeroByEnemy();
    EXPECT_FALSE(gm->isScountManAppearing());
    EXPECT_EQ(delegate.count("disappearEnemy"), 1);
    EXPECT_EQ(gm->getCurrentHeroNum(), 1000u - taken);
    EXPECT_EQ(gm->getTotalHeroNumKilledByEnemy(), taken);
    // The save made on the departure report must already hold the last blow.
    EXPECT_EQ(delegate.killedTotalAtDisappear, taken);

    ASSERT_EQ(gm->getEnemyHistoryCount(), 1);
    const EnemyHistory* record = gm->getEnemyHistory(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->killedHeroNum, taken);
    EXPECT_EQ(record->appearDate, START);
    EXPECT_FALSE(record->killed);
    EXPECT_FALSE(record->isBackground);

    const auto next = state()["enemyPredicate"];
    EXPECT_GE(next["appearDate"].get<int>(), START + 45 + 60);
    EXPECT_LE(next["appearDate"].get<int>(), START + 45 + 180);
    EXPECT_EQ(state()["appearingEnemyAttackCount"], 0);
}

// A blow on a full count takes about 1.2 % of it, so the 120 blows add up to about 144 % of the
// range and the running total has to stop at the top. Ten blows make about 12 %, which is why a
// single visit's record stays between a tenth of the maximum and the maximum.
TEST_F(EnemyTest, TheTotalTakenByEnemiesStopsAtTheTop) {
    constexpr uint64_t MAX = UINT64_MAX;
    // Each blow on a full count takes at least 12 % of a tenth of it: some 90 blows pass 2^64.
    for (int visit = 0; visit < 12; ++visit) {
        bringEnemy();
        for (int blow = 0; blow < 10; ++blow) {
            // Refilled before each blow; otherwise the blows would shrink with the balance and the
            // sum would never pass the limit.
            setHeroes(MAX);
            ASSERT_GT(gm->killHeroByEnemy(), MAX / 100);
        }
        ASSERT_FALSE(gm->isScountManAppearing());
        // The newest record is the last one. Its index has to come from the count, because the
        // list stops growing at four.
        const EnemyHistory* record = gm->getEnemyHistory(gm->getEnemyHistoryCount() - 1);
        ASSERT_NE(record, nullptr);
        EXPECT_GT(record->killedHeroNum, MAX / 10);  // one visit stays below the top
        EXPECT_LT(record->killedHeroNum, MAX);
    }
    EXPECT_EQ(gm->getTotalHeroNumKilledByEnemy(), MAX);
}

// The reward is a tenth of the production per second, cut to a whole number but at least 1. Level
// 50 makes 5 a second, and 0.5 is raised to 1; level 1230 makes 123, and 12.3 becomes 12. The
// levels rise from case to case because setStageLevel cannot lower one.
TEST_F(EnemyTest, DrivingOffRewardsATenthOfTheSpeedAtLeastOne) {
    struct Case {
        int stage0Level;
        uint64_t reward;
    };
    for (const Case c : {Case{0, 1}, Case{50, 1}, Case{1230, 12}}) {
        setStageLevel(0, c.stage0Level);
        setHeroes(0);
        bringEnemy();
        uint64_t bonus = 0;
        EXPECT_TRUE(gm->killEnemy(&bonus));
        EXPECT_EQ(bonus, c.reward) << c.stage0Level;
        EXPECT_EQ(gm->getCurrentHeroNum(), c.reward);
    }
    EXPECT_EQ(gm->getTotalKillEnemyCount(), 3);
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), 3);
    EXPECT_EQ(delegate.count("disappearEnemy"), 0);  // driving off is not reported
    const EnemyHistory* record = gm->getEnemyHistory(2);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->killed);
    // The reward pointer is optional: a null one still drives the enemy off.
    bringEnemy();
    EXPECT_TRUE(gm->killEnemy(nullptr));
}

// Records run from oldest to newest. The fifth visit pushes out the one at START, so index 0 then
// holds START + 1. An index outside the list gives null.
TEST_F(EnemyTest, TheHistoryKeepsTheLastFourVisits) {
    for (int n = 0; n < 5; ++n) {
        now = START + n;
        bringEnemy();
        gm->disappearEnemy();
    }
    EXPECT_EQ(gm->getEnemyHistoryCount(), 4);
    EXPECT_EQ(gm->getEnemyHistory(0)->appearDate, START + 1);  // the first pushed out
    EXPECT_EQ(gm->getEnemyHistory(3)->appearDate, START + 4);
    EXPECT_EQ(gm->getEnemyHistory(4), nullptr);
    EXPECT_EQ(gm->getEnemyHistory(-1), nullptr);
}

// A record without an enemy kind takes up a place and is counted, yet reading it gives null.
// Callers therefore have to check the pointer even for an index below the count.
TEST_F(EnemyTest, AnEmptyRecordIsNotShown) {
    gm->addEnemyHistory(ENEMY_TYPE_NONE, 0, 0, false, false);
    EXPECT_EQ(gm->getEnemyHistoryCount(), 1);
    EXPECT_EQ(gm->getEnemyHistory(0), nullptr);
}

// The whole dump is compared, so the refused call may not touch the attack count, the arrival date
// or the appearance total either.
TEST_F(EnemyTest, ForceAppearWithAnEnemyOnTheFieldChangesNothing) {
    bringEnemy();
    const std::string before = dumpGameState(*gm);
    EXPECT_FALSE(gm->forceAppearEnemy());
    EXPECT_EQ(dumpGameState(*gm), before);
    EXPECT_EQ(delegate.count("appearEnemy"), 1);
}

// A running boost keeps enemies away, even a forced one. The false return is the caller's only
// sign, since neither the delegate nor the appearance total registers anything.
TEST_F(EnemyTest, ForceAppearDuringABoostReportsThatNothingCame) {
    gm->shareBoost();
    EXPECT_FALSE(gm->forceAppearEnemy());
    EXPECT_FALSE(gm->isScountManAppearing());
    EXPECT_EQ(delegate.count("appearEnemy"), 0);
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), 0);
}

// Forcing goes round the schedule, which is still empty during the tutorial. The departure must
// not fill it either, so the predicted kind stays at -1.
TEST_F(EnemyTest, ForceAppearWorksBeforeTheTutorialEnds) {
    ASSERT_FALSE(gm->hasTutorialEnded());
    bringEnemy();
    EXPECT_TRUE(gm->isScountManAppearing());
    ASSERT_EQ(delegate.appeared.size(), 1u);
    EXPECT_EQ(delegate.appeared[0], ENEMY_TYPE_0);
    gm->disappearEnemy();
    EXPECT_EQ(state()["enemyPredicate"]["type"], -1);  // nothing scheduled before the end
}

// Stages stay open as the loop goes on, so each step tests the highest of several open stages.
// Neighbouring stages can share a kind, such as 0 and 1 or 8 and 9.
TEST_F(EnemyTest, StrongestKindFollowsTheHighestStage) {
    const std::array<int, 10> expected = {0, 0, 1, 1, 2, 2, 3, 4, 5, 5};
    for (int stage = 0; stage < 10; ++stage) {
        setStageLevel(stage, 1);
        EXPECT_EQ(gm->getMaxUnlockedEnemyType(), expected[static_cast<size_t>(stage)]) << stage;
    }
}

// The weights belong to the highest open stage. With stage 9 open, kind 3 has 7 parts in 36, so
// about 7000 of 36000 draws.
TEST_F(EnemyTest, KindsAreDrawnWithTheirWeights) {
    struct Case {
        int stage;
        std::array<int, 6> chances;
        int total;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0, 0, 0}, 1},
        {2, {0, 4, 0, 0, 0, 0}, 4},  // never kind 0 once stage 2 is open
        {4, {0, 3, 6, 0, 0, 0}, 9},
        {9, {0, 3, 5, 7, 9, 12}, 36},
    };
    for (const Case& c : cases) {
        setStageLevel(c.stage, 1);
        std::array<int, 6> seen{};
        constexpr int draws = 36000;
        for (int n = 0; n < draws; ++n)
            ++seen[static_cast<size_t>(gm->getAppearNextEnemy())];
        for (size_t k = 0; k < 6; ++k) {
            const double expected = draws * c.chances[k] / static_cast<double>(c.total);
            // The margin is 1.5 % of the draws, 540, about six standard deviations for the
            // middling shares. A kind with weight 0 must not turn up at all, which the exact check
            // below demands.
            EXPECT_NEAR(seen[k], expected, draws * 0.015 + (c.chances[k] == 0 ? 0 : 1))
                << "stage " << c.stage << " kind " << k;
            if (c.chances[k] == 0) {
                EXPECT_EQ(seen[k], 0);
            }
        }
    }
}

TEST_F(EnemyTest, AVisitComesDueInUpdateAndIsRedrawnAfterwards) {
    endTutorial();
    // Copied before the updates, because the prediction is replaced after the visit and its kind
    // is still needed for comparison.
    const auto predicate = state()["enemyPredicate"];
    const int due = predicate["appearDate"];
    EXPECT_GE(due, START + 60);
    EXPECT_LE(due, START + 180);
    // One second early nothing may happen; the due second itself already counts.
    now = due - 1;
    gm->update(1.0 / 60);
    EXPECT_FALSE(gm->isScountManAppearing());
    now = due;
    gm->update(1.0 / 60);
    EXPECT_TRUE(gm->isScountManAppearing());
    ASSERT_EQ(delegate.appeared.size(), 1u);
    EXPECT_EQ(delegate.appeared[0], predicate["type"].get<int>());
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), 1);
    // The next frame finds the same prediction refused and draws a fresh one.
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("appearEnemy"), 1);
    const int redrawn = state()["enemyPredicate"]["appearDate"];
    EXPECT_GE(redrawn, due + 60);
    EXPECT_LE(redrawn, due + 180);
}

// The missed visit is not kept for after the boost. The same update that drops it draws a new
// date, counted from the current time, which is still the old due date.
TEST_F(EnemyTest, AVisitDueDuringABoostIsDroppedAndRedrawn) {
    endTutorial();
    const int due = state()["enemyPredicate"]["appearDate"];
    now = due - 10;
    gm->shareBoost();
    now = due;
    gm->update(1.0 / 60);
    EXPECT_FALSE(gm->isScountManAppearing());
    EXPECT_EQ(delegate.count("appearEnemy"), 0);
    const int redrawn = state()["enemyPredicate"]["appearDate"];
    EXPECT_GE(redrawn, due + 60);
    EXPECT_LE(redrawn, due + 180);
}

// The tutorial takes four steps, and only the last one draws a visit. A further step keeps the
// ended state and must not draw again, or the dump would show another date.
TEST_F(EnemyTest, TheEndOfTheTutorialSchedulesTheFirstVisit) {
    for (int n = 0; n < 3; ++n)
        gm->proceedTutorialState();
    EXPECT_EQ(state()["enemyPredicate"]["type"], -1);
    EXPECT_EQ(gm->proceedTutorialState(), TUTORIAL_STATE_ENDED);
    const int due = state()["enemyPredicate"]["appearDate"];
    EXPECT_GE(due, START + 60);
    EXPECT_LE(due, START + 180);
    const std::string before = dumpGameState(*gm);
    EXPECT_EQ(gm->proceedTutorialState(), TUTORIAL_STATE_ENDED);  // stays, schedules nothing
    EXPECT_EQ(dumpGameState(*gm), before);
}

}  // namespace
