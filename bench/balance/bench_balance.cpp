// A year of play in the balance simulator with its default player (6 sessions a day of 5 min,
// 5 taps/s, greedy purchases, 60 frames/s), against the floor of the same number of bare
// GameManager::update calls on the same clock with the same purchases made at the same frames
// (recorded from a run of the simulator before the timing), in the same run. A third run sets the boost's
// remote values through the desktop host shell in an embedded JVM, so every remote-value read
// of the game is a JNI call; it plays 30 days and is scaled to a year.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ConsoleColour.h"
#include "Simulation.h"
#include "TuningHost.h"
#include "bridge/HostShell.h"
#include "game/Clock.h"
#include "game/GameManager.h"

namespace {

constexpr double kYear = 365.0;

balance::SimConfig yearConfig(double days) {
    balance::SimConfig config;
    config.days = days;
    return config;
}

int64_t framesOf(const balance::SimConfig& c) {
    balance::Simulation sim(c);
    return static_cast<int64_t>(sim.sessionCount()) * static_cast<int64_t>(c.sessionMinutes * 60.0 * c.fps);
}

void report(benchmark::State& state, double days, int64_t frames) {
    state.counters["sim_days"] = days;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_YearOfPlay(benchmark::State& state) {
    const balance::SimConfig config = yearConfig(kYear);
    int64_t frames = 0;
    for (auto _ : state) {
        balance::Simulation sim(config);
        const balance::SimResult result = sim.run();
        benchmark::DoNotOptimize(result.heroesMade);
        frames = std::llround(result.inAppSeconds * config.fps);
    }
    report(state, kYear, frames);
}
BENCHMARK(BM_YearOfPlay)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

struct TimedPurchase {
    int64_t frame;
    balance::PurchaseItem item;
};

// What the simulated player buys in a run of `config`, frame by frame.
std::vector<TimedPurchase> purchasesOf(const balance::SimConfig& config) {
    std::vector<TimedPurchase> purchases;
    balance::Simulation sim(config);
    sim.setPurchaseObserver([&purchases](int64_t frame, const balance::PurchaseItem& item) {
        purchases.push_back({frame, item});
    });
    sim.run();
    return purchases;
}

// The floor: the same frames of update() on the seam clock, with the player's purchases made at
// their frames (the heroes for each given, a generator's taps made), nothing else.
void BM_BareUpdateLoop(benchmark::State& state) {
    const balance::SimConfig config = yearConfig(kYear);
    const int64_t frames = framesOf(config);
    const std::vector<TimedPurchase> purchases = purchasesOf(config);
    for (auto _ : state) {
        int32_t now = config.startTime;
        int frame = 0;
        setNowSource([&now] { return now; });
        GameManager gm;
        gm.seedRandom(config.seed);
        const double dt = 1.0 / config.fps;
        size_t next = 0;
        for (int64_t f = 0; f < frames; ++f) {
            for (; next < purchases.size() && purchases[next].frame == f; ++next) {
                const balance::PurchaseItem& item = purchases[next].item;
                if (item.kind == balance::PurchaseItem::Kind::Generator) {
                    while (!gm.isGeneratorUnlocked(item.index))
                        gm.tapGenerator();
                }
                gm.addHeroNum(item.price(gm));
                benchmark::DoNotOptimize(item.buy(gm));
            }
            gm.update(dt);
            if (++frame == config.fps) {
                frame = 0;
                ++now;
            }
        }
        benchmark::DoNotOptimize(gm.getCurrentHeroNum());
        state.counters["purchases"] = static_cast<double>(purchases.size());
        setNowSource({});
    }
    report(state, kYear, frames);
}
BENCHMARK(BM_BareUpdateLoop)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// 30 days with the remote values answered by the host shell; scaled to a year in the ratio.
void BM_MonthOfPlayWithHost(benchmark::State& state) {
    balance::SimConfig config = yearConfig(30.0);
    config.tunings = {{"sbc", "2.5"}, {"sbt", "90"}, {"sbi", "3000"}};
    const auto dir =
        std::filesystem::temp_directory_path() / ("pomuta-bench-balance-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    if (std::getenv("POMUTA_HOST_JAR") == nullptr)
        setenv("POMUTA_HOST_JAR", POMUTA_DESKTOP_HOST_JAR, 0);
    std::string error;
    if (!balance::applyTunings(config.tunings, dir.string(), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        balance::Simulation sim(config);
        const balance::SimResult result = sim.run();
        benchmark::DoNotOptimize(result.heroesMade);
        frames = std::llround(result.inAppSeconds * config.fps);
    }
    report(state, config.days, frames);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MonthOfPlayWithHost)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Prints seconds per simulated year and the ratios, after the usual table; with repetitions, the
// median of each benchmark's runs.
class YearReporter : public benchmark::ConsoleReporter {
public:
    YearReporter() : ConsoleReporter(bench::consoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const auto days = r.counters.find("sim_days");
            if (r.error_occurred || r.iterations == 0 || days == r.counters.end() || days->second.value <= 0)
                continue;
            // Every benchmark here reports in seconds.
            const double perYear = r.GetAdjustedRealTime() * kYear / days->second.value;
            if (r.run_type == Run::RT_Iteration) {
                perYear_[r.run_name.function_name].push_back(perYear);
            } else if (r.aggregate_name == "median") {  // all there is with aggregates-only output
                reportedMedian_[r.run_name.function_name] = perYear;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::map<std::string, double> medians = reportedMedian_;
        for (auto& [name, runs] : perYear_) {
            std::sort(runs.begin(), runs.end());
            const size_t n = runs.size();
            medians[name] = n % 2 == 1 ? runs[n / 2] : (runs[n / 2 - 1] + runs[n / 2]) / 2.0;
        }
        const auto base = medians.find("BM_BareUpdateLoop");
        for (const auto& [name, seconds] : medians) {
            std::printf("%-24s %8.2f s per simulated year", name.c_str(), seconds);
            if (base != medians.end() && base->second > 0 && name != base->first) {
                std::printf("   (%.2f x the bare update loop)", seconds / base->second);
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, std::vector<double>> perYear_;
    std::map<std::string, double> reportedMedian_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    YearReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
