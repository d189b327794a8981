// The purchase policies on a GameManager of the test's own: what each one buys, in which order,
// and that the best-value policy measures the gain the game really gives.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BestValuePolicy.h"
#include "GreedyPolicy.h"
#include "ScriptPolicy.h"
#include "game/Clock.h"
#include "game/GameManager.h"

namespace {

using balance::PurchaseItem;

// Each test gets its own game with the clock frozen at one second and a fixed random seed, so
// prices, unlocks and purchases do not depend on when the test runs.
class PolicyTest : public ::testing::Test {
protected:
    PolicyTest() {
        setNowSource([] { return 1'700'000'000; });
        gm.seedRandom(7);
    }
    // The clock source is set through a free function and would outlive the fixture, so it is
    // cleared for the tests that follow.
    ~PolicyTest() override { setNowSource({}); }

    // Steps the state forward directly, without meeting the conditions a player would have to
    // meet.
    void endTutorial() {
        while (!gm.hasTutorialEnded())
            gm.proceedTutorialState();
    }
    // Empties the balance before adding, so the result is exactly n whatever earlier purchases
    // left over.
    void setHeroes(uint64_t n) {
        gm.subHeroNum(gm.getCurrentHeroNum());
        gm.addHeroNum(n);
    }
    // Returns the names in the order of purchase, gathered by the callback that the policy calls
    // for each item. The tests change the hero count between calls, outside the policy's view, so
    // invalidate has to come before act.
    std::vector<std::string> act(balance::PurchasePolicy& policy) {
        std::vector<std::string> names;
        policy.invalidate();
        policy.act(gm, [&](const PurchaseItem& item) { names.push_back(item.name()); });
        return names;
    }

    GameManager gm;
};

TEST_F(PolicyTest, GreedyBuysTheCheapestItemUntilTheMoneyRunsOut) {
    endTutorial();
    balance::GreedyPolicy greedy;
    // One hero short of the first stage 0 item at 15.
    setHeroes(14);
    EXPECT_TRUE(act(greedy).empty());
    // Stage 0 costs 15, 17, 19, 21, 24, 27: cheaper than stage 1 (100) and a killer (100).
    setHeroes(100);
    EXPECT_EQ(act(greedy), (std::vector<std::string>(5, "stage 0")));
    // The five items cost 96 together, and the 4 heroes left cannot pay the sixth at 27.
    EXPECT_EQ(gm.getCurrentHeroNum(), 100u - 15 - 17 - 19 - 21 - 24);
    // Cheaper than anything else until stage 0 reaches 100: stage 1 waits.
    setHeroes(27 + 31 + 35);
    EXPECT_EQ(act(greedy), (std::vector<std::string>(3, "stage 0")));
    EXPECT_EQ(gm.getStageItemCount(1), 0);
}

TEST_F(PolicyTest, NothingButStageItemsIsSoldBeforeTheTutorialEnds) {
    balance::GreedyPolicy greedy;
    setHeroes(1'000'000);
    EXPECT_TRUE(act(greedy).empty()) << "tutorial step 0: the stage dialog has no buy button";
    // Two steps lead to state 2, where stage items can be bought but the tutorial still runs.
    gm.proceedTutorialState();
    gm.proceedTutorialState();
    const std::vector<std::string> bought = act(greedy);
    ASSERT_FALSE(bought.empty());
    // rfind with position 0 looks only at the start of the name, so a result of 0 means that the
    // name begins with "stage ".
    for (const std::string& name : bought)
        EXPECT_EQ(name.rfind("stage ", 0), 0u) << name;
}

TEST_F(PolicyTest, BestValueGainIsWhatTheGameAddsWhenTheItemIsBought) {
    endTutorial();
    for (int n = 0; n < 150; ++n)
        gm.tapGenerator();  // generator 1 unlocked (not bought)
    const balance::BestValuePolicy value(5.0);
    // The order matters: the powerup follows the first stage 0 item, so the second stage 0 item is
    // valued with that powerup already bought. Stage 1 gets an item before its powerup for the
    // same reason.
    const std::vector<PurchaseItem> items = {
        PurchaseItem::stageItem(0), PurchaseItem::powerup(0, 0), PurchaseItem::stageItem(0),
        PurchaseItem::stageItem(1), PurchaseItem::powerup(1, 0), PurchaseItem::stageItem(2),
    };
    for (const PurchaseItem& item : items) {
        // Half the range pays for any item here and leaves room for more heroes before the counter
        // overflows.
        setHeroes(UINT64_MAX / 2);
        // The gain has to be asked for before the purchase, because afterwards the policy would
        // value the next item of the same kind.
        const double gain = value.productionGain(gm, item);
        const double before = gm.getTotalHeroProdSpeedWithoutBoost();
        ASSERT_TRUE(item.buy(gm)) << item.name();
        const double after = gm.getTotalHeroProdSpeedWithoutBoost();
        EXPECT_NEAR(gain, after - before, 1e-9 * after) << item.name();
        EXPECT_GT(gain, 0.0) << item.name();
    }
    // These items add nothing to production, so the gain is exactly zero and needs no tolerance.
    EXPECT_EQ(value.productionGain(gm, PurchaseItem::killer()), 0.0);
    EXPECT_EQ(value.productionGain(gm, PurchaseItem::caseItem(1)), 0.0);
}

TEST_F(PolicyTest, BestValueCountsTheTapYieldOfTheNextGenerator) {
    endTutorial();
    for (int n = 0; n < 100; ++n)
        gm.tapGenerator();
    // The argument is the number of taps a second, so 19 more heroes a tap come to 95 a second.
    const balance::BestValuePolicy value(5.0);
    // Generator 1 makes 20 heroes a tap instead of 1.
    EXPECT_DOUBLE_EQ(value.productionGain(gm, PurchaseItem::generator(1)), (20.0 - 1.0) * 5.0);
}

TEST_F(PolicyTest, BestValuePrefersTheBetterRatioOverTheCheaperItem) {
    endTutorial();
    // With no taps a second, a generator's higher tap yield is worth nothing and only the stages'
    // own production is compared.
    balance::BestValuePolicy value(0.0);
    // Stage 0 items give 0.1/s for 15, 17, 19, then 21 heroes; stage 1 opens for 100 with 0.5/s
    // (0.005/s per hero). Once stage 0's next item costs 21 (0.0048/s per hero), stage 1 is
    // the better buy although it costs more.
    setHeroes(15 + 17 + 19 + 50);
    EXPECT_EQ(act(value), (std::vector<std::string>{"stage 0", "stage 0", "stage 0"}));
    EXPECT_EQ(gm.getCurrentHeroNum(), 50u) << "saving for stage 1, not buying stage 0 for 21";
    setHeroes(100);
    EXPECT_EQ(act(value), (std::vector<std::string>{"stage 1"}));
}

TEST_F(PolicyTest, ScriptWaitsForItsStepEvenWhenALaterOneIsAffordable) {
    endTutorial();
    balance::ScriptPolicy script(balance::ScriptPolicy::parse("stage 0 x2\nstage 1\nkiller\n", "t"));
    setHeroes(15 + 16);  // the second stage 0 item costs 17
    EXPECT_EQ(act(script), (std::vector<std::string>{"stage 0"}));
    EXPECT_EQ(gm.getCurrentHeroNum(), 16u);
    // A repeated step counts as left until its last repeat is bought, hence 3 of 3 although one
    // item is already there.
    EXPECT_EQ(script.status(), "waiting at line 1 (stage 0 x2, 1 done), 3 of 3 steps left");
    // Exactly the price of the rest: 17 for the second stage 0 item, 100 for stage 1 and 100 for
    // the killer.
    setHeroes(17 + 100 + 100);
    EXPECT_EQ(act(script), (std::vector<std::string>{"stage 0", "stage 1", "killer"}));
    EXPECT_EQ(script.remainingSteps(), 0u);
    EXPECT_EQ(script.status(), "done, all 3 steps");
    setHeroes(1'000'000);
    EXPECT_TRUE(act(script).empty()) << "after the last line nothing more is bought";
}

TEST(ScriptPolicy, ParsesStepsCommentsAndRepeats) {
    const auto steps = balance::ScriptPolicy::parse(
        "# opening\n\n  stage 0 x3  \npowerup 9 2 # the last one\ngenerator 4\ncase 1\nkiller x2\n", "s");
    // Seven lines give five steps, since the comment line and the blank line add none.
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_EQ(steps[0].item, PurchaseItem::stageItem(0));
    EXPECT_EQ(steps[0].count, 3);
    EXPECT_EQ(steps[1].item, PurchaseItem::powerup(9, 2));
    EXPECT_EQ(steps[2].item, PurchaseItem::generator(4));
    EXPECT_EQ(steps[3].item, PurchaseItem::caseItem(1));
    EXPECT_EQ(steps[4].item, PurchaseItem::killer());
    EXPECT_EQ(steps[4].count, 2);
}

TEST(ScriptPolicy, BadLinesNameTheFileTheLineAndTheReason) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"stage 10", "plan.txt:2: stage must be a whole number from 0 to 9, not \"10\""},
        {"generator 0", "plan.txt:2: generator must be a whole number from 1 to 4"},
        {"powerup 0 3", "plan.txt:2: powerup item must be a whole number from 0 to 2"},
        {"powerup 0", "plan.txt:2: missing powerup item"},
        {"killer x0", "plan.txt:2: repeat count must be x1 to x1000000"},
        {"case 1 x2", "plan.txt:2: case 1 can be bought only once"},
        {"buy everything", "plan.txt:2: unknown item \"buy\""},
        {"stage 1 2", "plan.txt:2: unexpected \"2\" after stage 1"},
        {"stage -1", "plan.txt:2: stage must be a whole number from 0 to 9, not \"-1\""},
    };
    for (const Case& c : cases) {
        try {
            balance::ScriptPolicy::parse(std::string("stage 0\n") + c.text + "\n", "plan.txt");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& e) {
            // Only the start of the message is compared, so the cases may leave out its tail.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    EXPECT_THROW(balance::ScriptPolicy::load("/nonexistent/plan.txt"), std::runtime_error);
}

}  // namespace
