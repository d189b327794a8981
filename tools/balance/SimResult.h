#pragma once
// What a balance run produces: the time series, the moments that matter to a tuner and the
// totals, plus the final game state for comparisons. Plain values.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SimConfig.h"
#include "game/BalanceData.h"

namespace balance {

struct Sample {
    double time = 0.0;  // simulated seconds since the start
    uint64_t heroes = 0;
    double prodSpeed = 0.0;  // heroes per second in the foreground, boost included
    int stagesOpen = 0;
    int generator = 0;
    int killers = 0;
    uint64_t enemyLosses = 0;  // heroes taken by enemies so far
    int boosts = 0;            // boosts started so far
};

/// When something first happened: seconds since the start and seconds spent in the app by then.
struct Milestone {
    double time = -1.0;
    double inAppTime = -1.0;
    bool reached() const { return time >= 0.0; }
};

struct SimResult {
    SimConfig config;
    std::vector<Sample> samples;

    std::array<Milestone, STAGE_COUNT> stageOpened;
    std::array<Milestone, GENERATOR_COUNT> generatorBought;  // entry 0 is owned at the start
    Milestone tutorialEnded;
    Milestone lastItem;  // every stage open, every generator, case and powerup item bought
    int itemsLeft = 0;   // of those, not bought at the end

    double simulatedSeconds = 0.0;
    double inAppSeconds = 0.0;
    int sessions = 0;

    uint64_t heroesHeld = 0;
    uint64_t heroesMade = 0;  // everything ever added
    uint64_t heroesLostToEnemies = 0;
    uint64_t heroesByTap = 0;
    int taps = 0;
    int purchases = 0;
    int foregroundVisits = 0;
    int enemiesDrivenOff = 0;
    int backgroundVisits = 0;
    int repelledByKillers = 0;
    int boosts = 0;
    std::string policyStatus;  // e.g. where a purchase script stopped

    // The remote values the game read during the run (after its own soundness checks).
    double shareBoostCoef = 0.0;
    int shareBoostTime = 0;
    int shareBoostRecoverInterval = 0;

    std::string finalState;  // dumpGameState() at the end
};

}  // namespace balance
