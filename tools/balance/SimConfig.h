#pragma once
// Everything that decides a balance run: how long, how the player plays (sessions, tapping,
// purchases, enemies, video ads) and which remote tuning values apply. A plain value; the same
// configuration and seed give the same run.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace balance {

enum class StrategyKind { Greedy, BestValue, Script };

struct SimConfig {
    double days = 30.0;
    uint32_t seed = 1;
    /// The game's clock at the start (seconds since 1970); fixed so that runs repeat.
    int32_t startTime = 1'700'000'000;

    /// Sessions in the app per day, spread evenly over the first awakeHours of each day.
    int sessionsPerDay = 6;
    double sessionMinutes = 5.0;
    double awakeHours = 16.0;

    /// Generator taps per second while in the app (0: the player never taps).
    double tapsPerSecond = 5.0;
    /// Simulated frames per second; every frame is one GameManager::update.
    int fps = 60;

    /// Seconds an enemy stays before the player taps it away; negative: never.
    double driveOffSeconds = 2.0;
    /// The player taps every rare hero that a generator tap brings.
    bool collectRareHeroes = true;
    /// The player watches a video ad whenever the boost can start; adSeconds is its length.
    bool watchAds = true;
    double adSeconds = 30.0;

    StrategyKind strategy = StrategyKind::Greedy;
    std::string scriptPath;

    /// One CSV row per this many simulated seconds in the app, plus one at each session edge.
    double sampleSeconds = 60.0;

    /// Remote tuning values (key, value) handed to the host shell before the run.
    std::vector<std::pair<std::string, std::string>> tunings;
};

/// The name used on the command line and in the outputs.
const char* strategyName(StrategyKind kind);

}  // namespace balance
