/*
 * Checks the balance tables row by row against numbers written out here, so a changed value in the
 * game data fails until the row here is changed with it. Generator and enemy rows come from static
 * getters of GameManager, stage and powerup rows from a StageInfo built for the stage index, so no
 * running game or clock is needed. The tests stop on a null row before reading through it and
 * compare doubles exactly. The last test covers indexes outside the tables.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "game/GameManager.h"

namespace {

TEST(BalanceData, GeneratorRowsMatchTheTable) {
    struct Row {
        double bonus;
        int32_t price;
        uint64_t tap;
        int32_t unlock;
    };
    const Row rows[] = {
        {1.0, 0, 1, 0},
        {1.10000002384185791015625, 5000, 20, 100},
        {1.10000002384185791015625, 500000, 400, 500},
        {1.10000002384185791015625, 50000000, 10000, 1200},
        {1.10000002384185791015625, 500000000, 1000000, 2000},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const GeneratorData* d = GameManager::getGeneratorData(i);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->bonusValue, rows[i].bonus);
        EXPECT_EQ(d->price, rows[i].price);
        EXPECT_EQ(d->tapHeroNum, rows[i].tap);
        EXPECT_EQ(d->unlockTapCount, rows[i].unlock);
        // The price getter must agree with the raw row. The cast only matches the unsigned type of
        // the getter.
        EXPECT_EQ(GameManager::getGeneratorPrice(i), static_cast<uint64_t>(rows[i].price));
    }
    // The single-precision 1.1, not the double nearest 1.1.
    EXPECT_EQ(std::bit_cast<uint64_t>(GameManager::getGeneratorData(1)->bonusValue), 0x3FF19999A0000000ULL);
}

TEST(BalanceData, StageRowsMatchTheTable) {
    struct Row {
        // The last first-item price, 4400000000, does not fit into 32 bits.
        uint64_t first;
        double speed;
    };
    const Row rows[] = {
        {15, 0.1},      {100, 0.5},      {400, 2.0},        {2500, 10.0},          {12000, 40.0},
        {55000, 100.0}, {200000, 400.0}, {1777777, 6666.0}, {133333333, 148147.5}, {4400000000ULL, 1333333.0},
    };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const StageInfo stage(i);
        const StageData* d = stage.getStageData();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->firstItemPrice, rows[i].first);
        EXPECT_EQ(d->priceRate, 1.15);
        EXPECT_EQ(d->prodSpeedPerItem, rows[i].speed);
    }
}

TEST(BalanceData, PowerupRowsMatchTheTable) {
    struct Row {
        uint64_t price[3];
        // Only the third item's unlock level varies by stage, 100 for most and 75 and 55 for the
        // last two. The first two items share theirs across the stages.
        int32_t unlock2;
    };
    const Row rows[] = {
        {{150, 15000, 15000000}, 100},
        {{1000, 100000, 100000000}, 100},
        {{4000, 400000, 400000000}, 100},
        {{25000, 2500000, 250000000}, 100},
        {{120000, 12000000, 12000000000ULL}, 100},
        {{550000, 55000000, 55000000000ULL}, 100},
        {{2500000, 250000000, 250000000000ULL}, 100},
        {{17777770, 1777777000, 800000000000ULL}, 100},
        {{1333333330, 133333333000ULL, 4000000000000ULL}, 75},
        {{44000000000ULL, 2500000000000ULL, 10000000000000ULL}, 55},
    };
    const int32_t unlocks[2] = {1, 20};
    const double bonuses[3] = {2.0, 20.0, 200.0};
    for (int i = 0; i < 10; ++i) {
        const StageInfo stage(i);
        for (int j = 0; j < 3; ++j) {
            SCOPED_TRACE(testing::Message() << "stage " << i << " item " << j);
            const StagePowerupData* d = stage.getStagePowerupData(j);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->price, rows[i].price[j]);
            EXPECT_EQ(d->unlockItemCount, j < 2 ? unlocks[j] : rows[i].unlock2);
            EXPECT_EQ(d->bonusValue, bonuses[j]);
            // The getter must give the table price unchanged, also on a stage where nothing has
            // been bought.
            EXPECT_EQ(stage.getPowerupItemPrice(j), rows[i].price[j]);
        }
    }
}

TEST(BalanceData, EnemyRowsMatchTheTable) {
    // Percent of the heroes held that a full visit of ten attacks takes, so 12.0 is 12 percent in
    // all.
    const double rates[] = {12.0, 18.0, 25.0, 30.0, 35.0, 40.0};
    for (int t = 0; t < 6; ++t) {
        const EnemyData* d = GameManager::getEnemyData(static_cast<EnemyType>(t));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->attackRate, rates[t]);
    }
}

TEST(BalanceData, InvalidIndexesGiveNull) {
    EXPECT_EQ(GameManager::getGeneratorData(5), nullptr);
    EXPECT_EQ(GameManager::getGeneratorData(-1), nullptr);
    EXPECT_EQ(GameManager::getEnemyData(static_cast<EnemyType>(6)), nullptr);
    EXPECT_EQ(GameManager::getEnemyData(ENEMY_TYPE_NONE), nullptr);
    // A StageInfo built without an index belongs to no stage and has no row.
    EXPECT_EQ(StageInfo().getStageData(), nullptr);
    EXPECT_EQ(StageInfo(0).getStagePowerupData(3), nullptr);
    EXPECT_EQ(StageInfo(0).getStagePowerupData(-1), nullptr);
    // Index 0 is a valid generator that costs nothing, so this zero is a price and not a sign of a
    // bad index.
    EXPECT_EQ(GameManager::getGeneratorPrice(0), 0u);
}

}  // namespace
