// Long random runs of every operation, with the clock jumping forward and back: whatever the
// order, the state keeps its invariants and no count wraps.
#include <gtest/gtest.h>

#include <random>

#include "GameTestSupport.h"

namespace {

using gametest::GameTest;
using gametest::START;

// Plays 4000 pseudo-random operations on one game for each of four seeds and checks how its
// counters relate as it goes. The fixture supplies the game, the clock that the cases move and the
// state dump. The test draws a case, applies it, and hands the game and a new dump to the checks
// at step 0, at each fiftieth step after it and once after the last. A seed fixes the sequence of
// operations, so a failing sequence can be played again.
class InvariantsTest : public GameTest, public ::testing::WithParamInterface<uint32_t> {};

void expectInvariants(GameManager& gm, const nlohmann::json& s) {
    EXPECT_LE(gm.getCurrentHeroNum(), gm.getMaxPossessHeroNum());
    EXPECT_LE(gm.getMaxPossessHeroNum(), gm.getTotalHeroNum());
    EXPECT_GE(gm.getCurrentGeneratorCount(), 0);
    EXPECT_LE(gm.getCurrentGeneratorCount(), 4);
    EXPECT_GE(gm.getCaseCount(), 1);
    EXPECT_LE(gm.getCaseCount(), 5);
    EXPECT_GE(gm.getCurrentKillerCount(), 0);
    EXPECT_LE(gm.getCurrentKillerCount(), gm.getMaxKillerCount());
    EXPECT_LE(gm.getEnemyHistoryCount(), 4);
    EXPECT_LE(gm.getTotalKillEnemyCount(), gm.getTotalEnemyAppearCount());
    EXPECT_LE(s["appearingEnemyAttackCount"].get<int>(), 9);
    const double fraction = s["heroNumFraction"];
    EXPECT_GE(fraction, 0.0);
    EXPECT_LT(fraction, 1.0);
    // -1 means that no enemy is on the field; 0 to 5 are the enemy types.
    const int type = s["appearingEnemyType"];
    EXPECT_GE(type, -1);
    EXPECT_LE(type, 5);
}

TEST_P(InvariantsTest, HoldUnderRandomOperations) {
    std::mt19937 pick(GetParam());
    // Gives 0 to n - 1. The plain remainder draws the same numbers with every standard library,
    // which std::uniform_int_distribution does not promise.
    auto roll = [&pick](int n) { return static_cast<int>(pick() % static_cast<uint32_t>(n)); };
    for (int step = 0; step < 4000; ++step) {
        switch (roll(16)) {
            case 0:
                now += roll(200);
                break;
            case 1:
                now -= roll(5000);
                break;  // the clock set back
            case 2:
                gm->update(1.0 / 60);
                break;
            case 3:
                for (int n = roll(300); n > 0; --n)
                    gm->tapGenerator();
                break;
            case 4:
                gm->buyGenerator(gm->getCurrentGeneratorCount() + 1);
                break;
            case 5:
                gm->buyCase(gm->getCaseCount());
                gm->buyNextKiller();
                break;
            case 6:
                gm->buyNextStageItem(roll(10));
                break;
            case 7:
                gm->buyStagePowerupItem(roll(10), roll(3));
                break;
            case 8:
                gm->killHeroByEnemy();
                break;
            case 9:
                gm->killEnemy(nullptr);
                break;
            case 10:
                gm->forceAppearEnemy();
                break;
            case 11:
                if (gm->canStartShareBoost())
                    gm->shareBoost();
                break;
            case 12:
                gm->onEnterBackground();
                now += roll(4) == 0 ? roll(400'000) : roll(4000);
                gm->onEnterForeground();
                break;
            case 13:
                gm->proceedTutorialState();
                break;
            case 14:
                // Three of the large additions sum to exactly UINT64_MAX, so one more would wrap a
                // plain 64-bit sum and break current <= most held <= total.
                gm->addHeroNum(roll(8) == 0 ? UINT64_MAX / 3 : static_cast<uint64_t>(roll(100000)));
                break;
            case 15:
                gm->update(roll(2) == 0 ? 3600.0 : -1.0);
                break;
        }
        // Runs before the periodic check, so a violation found at step 50 ends the run at step 51.
        if (HasFailure())
            FAIL() << "at step " << step;
        if (step % 50 == 0)
            expectInvariants(*gm, state());
    }
    expectInvariants(*gm, state());
}

INSTANTIATE_TEST_SUITE_P(Seeds, InvariantsTest, ::testing::Values(1u, 2u, 3u, 42u));

}  // namespace
