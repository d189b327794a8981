#pragma once
// The economy's numbers: four constant tables and the fixed counts they are indexed by. The tables
// are constant-initialised (nothing runs before them) and never written. Game code and screens
// read them only through the getters of GameManager and StageInfo, which answer null for an index
// outside the table; the arrays are visible here so that the getters stay trivial.

#include <cstdint>

struct GeneratorData {
    double bonusValue;       // production multiplier once the generator has unlocked
    int32_t price;           // heroes to buy it
    uint64_t tapHeroNum;     // heroes per tap while it is the current generator
    int32_t unlockTapCount;  // total taps before it unlocks
};

struct StageData {
    uint64_t firstItemPrice;  // price of the item that opens the stage
    double priceRate;         // applied once per item already bought, truncating each step
    double prodSpeedPerItem;  // heroes per second per item before multipliers
};

struct StagePowerupData {
    uint64_t price;
    int32_t unlockItemCount;  // stage level needed before it can be bought
    double bonusValue;        // stage multiplier while it is the best item bought
};

struct EnemyData {
    double attackRate;  // percent of the held heroes that ten attacks take
};

inline constexpr int GENERATOR_COUNT = 5;
inline constexpr int STAGE_COUNT = 10;
inline constexpr int POWERUP_ITEM_COUNT = 3;
inline constexpr int CASE_COUNT = 5;
inline constexpr int ENEMY_KIND_COUNT = 6;

// The multiplier of generators 1..4 is the single-precision 1.1 widened to double; production
// results depend on that exact value.
inline constexpr double GENERATOR_BONUS_FLOAT_1_1 = 1.10000002384185791015625;

// clang-format off
inline constexpr GeneratorData s_generatorData[GENERATOR_COUNT] = {
    {1.0, 0, 1, 0},
    {GENERATOR_BONUS_FLOAT_1_1, 5000, 20, 100},
    {GENERATOR_BONUS_FLOAT_1_1, 500000, 400, 500},
    {GENERATOR_BONUS_FLOAT_1_1, 50000000, 10000, 1200},
    {GENERATOR_BONUS_FLOAT_1_1, 500000000, 1000000, 2000},
};

inline constexpr StageData s_stageData[STAGE_COUNT] = {
    {15ULL, 1.15, 0.1},
    {100ULL, 1.15, 0.5},
    {400ULL, 1.15, 2.0},
    {2500ULL, 1.15, 10.0},
    {12000ULL, 1.15, 40.0},
    {55000ULL, 1.15, 100.0},
    {200000ULL, 1.15, 400.0},
    {1777777ULL, 1.15, 6666.0},
    {133333333ULL, 1.15, 148147.5},
    {4400000000ULL, 1.15, 1333333.0},
};

// Index = stage * POWERUP_ITEM_COUNT + item. Stages 8 and 9 unlock their third item early.
inline constexpr StagePowerupData s_stagePowerupData[STAGE_COUNT * POWERUP_ITEM_COUNT] = {
    {150ULL, 1, 2.0},           {15000ULL, 20, 20.0},          {15000000ULL, 100, 200.0},
    {1000ULL, 1, 2.0},          {100000ULL, 20, 20.0},         {100000000ULL, 100, 200.0},
    {4000ULL, 1, 2.0},          {400000ULL, 20, 20.0},         {400000000ULL, 100, 200.0},
    {25000ULL, 1, 2.0},         {2500000ULL, 20, 20.0},        {250000000ULL, 100, 200.0},
    {120000ULL, 1, 2.0},        {12000000ULL, 20, 20.0},       {12000000000ULL, 100, 200.0},
    {550000ULL, 1, 2.0},        {55000000ULL, 20, 20.0},       {55000000000ULL, 100, 200.0},
    {2500000ULL, 1, 2.0},       {250000000ULL, 20, 20.0},      {250000000000ULL, 100, 200.0},
    {17777770ULL, 1, 2.0},      {1777777000ULL, 20, 20.0},     {800000000000ULL, 100, 200.0},
    {1333333330ULL, 1, 2.0},    {133333333000ULL, 20, 20.0},   {4000000000000ULL, 75, 200.0},
    {44000000000ULL, 1, 2.0},   {2500000000000ULL, 20, 20.0},  {10000000000000ULL, 55, 200.0},
};

inline constexpr EnemyData s_enemyData[ENEMY_KIND_COUNT] = {
    {12.0}, {18.0}, {25.0}, {30.0}, {35.0}, {40.0},
};
// clang-format on
