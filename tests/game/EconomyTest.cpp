// Generators, cases, killers, stages and the production speed.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "GameTestSupport.h"

namespace {

using gametest::GameTest;
// Used both as a purse that rules out lack of heroes as the cause of a refusal, and as the value
// where prices and counts stop growing.
constexpr uint64_t MAX = std::numeric_limits<uint64_t>::max();

void tap(GameManager& gm, int times) {
    for (int n = 0; n < times; ++n)
        gm.tapGenerator();
}

// Walks generator 1 through locked, unlocked, affordable and sold. The price is 5000: 100 taps at
// one hero each plus the 4900 added meet it exactly, so the purchase leaves 0. From then on a tap
// yields 20, and the tap total goes from 100 to 120; the 4900 never enter it, since they were not
// tapped.
TEST_F(GameTest, GeneratorOneUnlocksAtTheHundredthTap) {
    EXPECT_TRUE(gm->isGeneratorSold(0));
    EXPECT_EQ(gm->getCurrentGeneratorCount(), 0);
    EXPECT_EQ(gm->getUnlockedGeneratorNum(), 1);
    tap(*gm, 99);
    EXPECT_FALSE(gm->isGeneratorUnlocked(1));
    // The hundredth tap still pays the old yield of 1; crossing the threshold only unlocks the
    // next generator, it does not put it to use.
    EXPECT_EQ(gm->tapGenerator(), 1u);
    EXPECT_TRUE(gm->isGeneratorUnlocked(1));
    EXPECT_EQ(gm->getUnlockedGeneratorNum(), 2);
    EXPECT_EQ(gm->getTotalTapGeneratorCount(), 100);
    EXPECT_EQ(gm->getTotalHeroNumByTap(), 100u);
    EXPECT_FALSE(gm->canBuyGenerator(1));  // 100 heroes, 5000 needed
    gm->addHeroNum(4900);
    EXPECT_TRUE(gm->canBuyGenerator(1));
    EXPECT_TRUE(gm->buyGenerator(1));
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    EXPECT_EQ(gm->getCurrentGeneratorCount(), 1);
    EXPECT_FALSE(gm->buyGenerator(1));  // sold
    EXPECT_EQ(gm->tapGenerator(), 20u);
    EXPECT_EQ(gm->getTotalHeroNumByTap(), 120u);
}

TEST_F(GameTest, GeneratorsUnlockOnlyOneAhead) {
    // The same 600 taps are enough for generator 2 once generator 1 is bought below, so the
    // refusal here comes from the purchase order and not from the tap count.
    tap(*gm, 600);
    EXPECT_FALSE(gm->isGeneratorUnlocked(2));  // generator 1 must be bought first
    EXPECT_FALSE(gm->canBuyGenerator(2));
    gm->addHeroNum(1'000'000);
    EXPECT_FALSE(gm->buyGenerator(2));
    ASSERT_TRUE(gm->buyGenerator(1));
    EXPECT_TRUE(gm->isGeneratorUnlocked(2));
    EXPECT_FALSE(gm->canBuyGenerator(5));
    EXPECT_FALSE(gm->isGeneratorUnlocked(-1) && gm->canBuyGenerator(-1));
}

// Unlocking alone raises the bonus, with generator 1 still unbought. The long constant is the
// float 1.1f widened to double, so a bonus kept as the double 1.1 would fail these exact
// comparisons.
TEST_F(GameTest, AnUnlockedGeneratorMultipliesBeforeItIsBought) {
    EXPECT_EQ(gm->getCurrentBonusValue(), 1.0);
    tap(*gm, 100);
    EXPECT_EQ(gm->getCurrentBonusValue(), 1.10000002384185791015625);
    setStageLevel(0, 10);
    // Compared bit for bit, so the factors stand in a fixed order: rate 0.1, level 10, powerup
    // bonus 1, generator bonus. Regrouping them may change the last bit.
    EXPECT_EQ(gm->getHeroProdSpeedOfStage(0), 0.1 * 10.0 * 1.0 * 1.10000002384185791015625);
}

// Case 0 counts as sold from the start, and each later case needs the one before it. The 100000
// heroes are exactly the price of case 1, so the balance ends at 0, and the two cases then hold 2
// x 2 = 4 killers.
TEST_F(GameTest, CasesAreBoughtInOrder) {
    EXPECT_FALSE(gm->canBuyCase(0));  // owned from the start
    EXPECT_TRUE(gm->isCaseSold(0));
    gm->addHeroNum(100000);
    EXPECT_FALSE(gm->canBuyCase(2));  // not unlocked yet
    EXPECT_TRUE(gm->canBuyCase(1));
    EXPECT_TRUE(gm->buyCase(1));
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    EXPECT_EQ(gm->getCaseCount(), 2);
    EXPECT_EQ(gm->getMaxKillerCount(), 4);
    EXPECT_FALSE(gm->buyCase(2));  // 10 000 000 needed
    EXPECT_FALSE(gm->canBuyCase(5));
}

// The price is 1000 x 100^k, for example 1000 x 100 x 100 = 10000000 for k = 2. A negative index
// is priced like case 0, and an index whose power no longer fits in 64 bits gives the largest
// count.
TEST(GameCases, PricesAreThousandTimesPowersOfHundred) {
    const uint64_t prices[] = {1000, 100000, 10000000, 1000000000, 100000000000ULL};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(GameManager::getCasePrice(k), prices[k]);
    EXPECT_EQ(GameManager::getCasePrice(-3), 1000u);
    EXPECT_EQ(GameManager::getCasePrice(100), MAX);  // saturates instead of wrapping
}

// Prices of 100 and then 1000 are taken from 2000, which leaves 900. A refused purchase must leave
// the killer count at 2.
TEST_F(GameTest, KillersFitTwoPerCaseAndGetDearer) {
    gm->addHeroNum(2000);
    EXPECT_EQ(gm->getNextKillerPrice(), 100u);
    EXPECT_TRUE(gm->buyNextKiller());
    EXPECT_EQ(gm->getNextKillerPrice(), 1000u);
    EXPECT_TRUE(gm->buyNextKiller());
    EXPECT_EQ(gm->getCurrentKillerCount(), 2);
    EXPECT_EQ(gm->getCurrentHeroNum(), 900u);
    EXPECT_FALSE(gm->canBuyNextKiller());  // two fit in one case
    EXPECT_FALSE(gm->buyNextKiller());
    EXPECT_EQ(gm->getCurrentKillerCount(), 2);
}

TEST_F(GameTest, AFreshGameHasNoStage) {
    EXPECT_EQ(gm->getUnlockedStageCount(), 0);
    // The highest index reads 0 both with no stage open and with only stage 0 open; the unlocked
    // count is what tells the two apart.
    EXPECT_EQ(gm->getMaxUnlockedStageIndex(), 0);
    // With the largest possible balance, the refusals below can only come from the stage order or
    // from an index outside 0 to 9.
    gm->addHeroNum(MAX);
    EXPECT_FALSE(gm->canBuyNextStageItem(1));  // stages open in order
    EXPECT_FALSE(gm->canBuyNextStageItem(10));
    EXPECT_FALSE(gm->canBuyNextStageItem(-1));
    EXPECT_EQ(gm->getStageInfo(10), nullptr);
    EXPECT_EQ(gm->getStageInfo(-1), nullptr);
    // Exactly the price of the first item of stage 0, which proves that an equal balance is enough
    // and leaves 0.
    setHeroes(15);
    EXPECT_TRUE(gm->canBuyNextStageItem(0));
    ASSERT_TRUE(gm->buyNextStageItem(0));
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    EXPECT_DOUBLE_EQ(gm->getTotalHeroProdSpeed(), 0.1);
    EXPECT_EQ(gm->getNextStageItemPrice(0), 17u);
    EXPECT_EQ(gm->getUnlockedStageCount(), 1);
}

// Each price is the previous one times 1.15 with the fraction cut off, and the cut value feeds the
// next step: 15, 17.25 to 17, 19.55 to 19, 21.85 to 21. Raising 1.15 to a power and cutting once
// would give 22 at level 3. Stage 1 starts 100, 114 because 100 * 1.15 in doubles lands just below
// 115.
TEST(GameStages, ItemPricesTruncateAtEveryStep) {
    struct Case {
        int stage;
        std::vector<uint64_t> prices;
    };
    const Case cases[] = {
        {0, {15, 17, 19, 21, 24, 27, 31, 35}},
        {1, {100, 114, 131, 150, 172, 197}},
    };
    for (const Case& c : cases) {
        StageInfo stage(c.stage);
        for (uint64_t price : c.prices) {
            EXPECT_EQ(stage.getNextItemPrice(), price)
                << "stage " << c.stage << " level " << stage.getItemCount();
            stage.buyNextItem();
        }
    }
}

// Pins the exact level at which the price reaches the top. A step multiplies by about 1.15, so the
// last price in range has to lie above half the maximum; a smaller one would mean that saturation
// set in too early.
TEST(GameStages, PricesSaturateOnceOutOfRange) {
    struct Case {
        int stage;
        int firstSaturatedLevel;
    };
    for (const Case c : {Case{9, 159}, Case{0, 300}}) {
        StageInfo stage(c.stage);
        for (int n = 0; n < c.firstSaturatedLevel - 1; ++n)
            stage.buyNextItem();
        EXPECT_LT(stage.getNextItemPrice(), MAX) << c.stage;
        EXPECT_GT(stage.getNextItemPrice(), MAX / 2) << c.stage;
        stage.buyNextItem();
        EXPECT_EQ(stage.getNextItemPrice(), MAX) << c.stage;
        // Buying on far past the limit shows that the price stays at the top and does not wrap
        // round to a small number.
        for (int n = 0; n < 1000; ++n)
            stage.buyNextItem();
        EXPECT_EQ(stage.getNextItemPrice(), MAX) << c.stage;
        EXPECT_FALSE(stage.canBuyNextItem(MAX - 1));
        EXPECT_TRUE(stage.canBuyNextItem(MAX));
    }
}

// Level 300 is the first saturated level of stage 0. A balance of the largest count pays that
// price in full, leaving 0, and the level still goes up by one.
TEST_F(GameTest, ASaturatedPriceIsPaidLikeAnyOther) {
    setStageLevel(0, 300);
    ASSERT_EQ(gm->getNextStageItemPrice(0), MAX);
    gm->addHeroNum(MAX);
    EXPECT_TRUE(gm->buyNextStageItem(0));
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    EXPECT_EQ(gm->getStageItemCount(0), 301);
}

// The three items open at level 1, level 20 and a last level that depends on the stage: 100, 75
// for stage 8 and 55 for stage 9. Each threshold is tried one level below and exactly on it.
// Levels have to be visited in rising order, because setStageLevel can only add items.
TEST_F(GameTest, PowerupItemsUnlockByLevel) {
    struct Case {
        int stage;
        int level2;
    };
    for (const Case c : {Case{0, 100}, Case{7, 100}, Case{8, 75}, Case{9, 55}}) {
        SCOPED_TRACE(c.stage);
        EXPECT_FALSE(gm->isStagePowerupItemUnlocked(c.stage, 0));
        setStageLevel(c.stage, 1);
        EXPECT_TRUE(gm->isStagePowerupItemUnlocked(c.stage, 0));
        EXPECT_EQ(gm->getStageInfo(c.stage)->getUnlockedPowerupItemNum(), 1);
        setStageLevel(c.stage, 19);
        EXPECT_FALSE(gm->isStagePowerupItemUnlocked(c.stage, 1));
        setStageLevel(c.stage, 20);
        EXPECT_TRUE(gm->isStagePowerupItemUnlocked(c.stage, 1));
        setStageLevel(c.stage, c.level2 - 1);
        EXPECT_FALSE(gm->isStagePowerupItemUnlocked(c.stage, 2));
        setStageLevel(c.stage, c.level2);
        EXPECT_TRUE(gm->isStagePowerupItemUnlocked(c.stage, 2));
        EXPECT_EQ(gm->getStageInfo(c.stage)->getUnlockedPowerupItemNum(), 3);
    }
}

TEST_F(GameTest, PowerupMultipliersDoNotStack) {
    setStageLevel(0, 100);
    // The sum of the three item prices, so the balance reaches 0 only if each one is charged
    // exactly once.
    gm->addHeroNum(15'015'150);
    EXPECT_FALSE(gm->canBuyStagePowerupItem(0, 3));
    ASSERT_TRUE(gm->buyStagePowerupItem(0, 0));
    EXPECT_EQ(gm->getStageInfo(0)->getPowerupItemBonus(), 2.0);
    EXPECT_FALSE(gm->buyStagePowerupItem(0, 0));  // already bought
    ASSERT_TRUE(gm->buyStagePowerupItem(0, 1));
    EXPECT_EQ(gm->getStageInfo(0)->getPowerupItemBonus(), 20.0);  // x20, not x40
    EXPECT_EQ(gm->getStageInfo(0)->getcurrentPowerupPhase(), 2);
    ASSERT_TRUE(gm->buyStagePowerupItem(0, 2));
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    EXPECT_EQ(gm->getStageInfo(0)->getcurrentPowerupPhase(), 3);
    // Level 100 at 0.1 each makes 10, and the strongest item alone multiplies it by 200, giving
    // 2000; the earlier 2 and 20 are replaced, not multiplied in.
    EXPECT_EQ(gm->getHeroProdSpeedOfStage(0), 0.1 * 100.0 * 200.0);
}

// StageInfo itself checks neither order nor price, so item 2 can be bought without item 1. The
// phase is the highest bought index plus one, here 3, and the bonus goes with that item.
TEST(GameStages, PhaseIsTheHighestItemBought) {
    StageInfo stage(4);
    EXPECT_EQ(stage.getcurrentPowerupPhase(), 0);
    stage.buyPowerupItem(0);
    stage.buyPowerupItem(2);
    EXPECT_EQ(stage.getcurrentPowerupPhase(), 3);
    EXPECT_EQ(stage.getPowerupItemBonus(), 200.0);
    stage.buyPowerupItem(7);  // ignored
    EXPECT_FALSE(stage.isPowerupItemSold(7));
}

// setStageLevel skips the opening order, which allows a gap at stage 2. The count stops at the gap
// and gives 2, while the highest index looks past it and gives 3.
TEST_F(GameTest, UnlockedStageCountIsTheRunFromStageZero) {
    setStageLevel(0, 1);
    setStageLevel(1, 1);
    setStageLevel(3, 1);
    EXPECT_EQ(gm->getUnlockedStageCount(), 2);
    EXPECT_EQ(gm->getMaxUnlockedStageIndex(), 3);
}

// The stages make 1 + 2 + 1333333 = 1333336 a second. The review bonus multiplies that by 1.1, a
// running boost doubles it, and the background rate is 4 % of the boosted figure, about 117333.6.
TEST_F(GameTest, ProductionSumsStagesThenAppliesReviewAndBoost) {
    setStageLevel(0, 10);
    setStageLevel(1, 4);
    setStageLevel(9, 1);
    // Added up from 0.0 in stage order, as the exact comparisons below need the same rounding at
    // each step.
    const double sum = (0.0 + 0.1 * 10 * 1.0) + 0.5 * 4 * 1.0 + 1333333.0;
    EXPECT_EQ(gm->getTotalHeroProdSpeedWithoutBoost(), sum);
    gm->setReviewed();
    EXPECT_TRUE(gm->hasReviewBonus());
    EXPECT_EQ(gm->getTotalHeroProdSpeedWithoutBoost(), sum * 1.1);
    EXPECT_EQ(gm->getTotalHeroProdSpeed(), sum * 1.1);
    gm->shareBoost();
    EXPECT_EQ(gm->getTotalHeroProdSpeed(), sum * 1.1 * 2.0);
    EXPECT_EQ(gm->getBackgroundTotalHeroProdSpeed(), sum * 1.1 * 2.0 * 0.04);
}

}  // namespace
