// The replay of the time away with all stages open: 1 hour, 1 day, 1 year and 10 years. Reported
// in total and per replayed visit; the per-visit figure must stay flat as the absence grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>

#include "game/Clock.h"
#include "game/GameManager.h"

namespace {

constexpr int32_t START = 1'700'000'000;
int32_t g_now = START;

std::unique_ptr<GameManager> awayGame() {
    g_now = START;
    auto gm = std::make_unique<GameManager>();
    gm->seedRandom(1);
    for (int i = 0; i < 10; ++i) {
        StageInfo* stage = gm->getStageInfo(i);
        while (stage->getItemCount() < 100)
            stage->buyNextItem();
        stage->buyPowerupItem(2);
    }
    while (!gm->hasTutorialEnded())
        gm->proceedTutorialState();
    gm->update(0.0);
    gm->onEnterBackground();
    return gm;
}

void BM_Replay(benchmark::State& state) {
    setNowSource([] { return g_now; });
    const auto away = static_cast<int32_t>(state.range(0));
    double visits = 0;
    for (auto _ : state) {
        auto gm = awayGame();
        g_now = START + away;
        const auto begin = std::chrono::steady_clock::now();
        gm->realizePredication();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        visits = gm->getTotalEnemyAppearCount();
        benchmark::DoNotOptimize(gm->getCurrentHeroNum());
    }
    state.counters["visits"] = visits;
    if (visits > 0) {
        state.counters["per_visit"] = benchmark::Counter(
            visits, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    }
    setNowSource({});
}
// A launch after one session under a clock set back to 2001: the schedule and the last update lie
// 23 years back, the latest moment seen an hour before now. Reads against BM_Replay/3600: only the
// hour since that moment is replayed, not the years.
void BM_ReplayAfterASessionInThePast(benchmark::State& state) {
    setNowSource([] { return g_now; });
    constexpr int32_t year2001 = 978'307'200;
    double visits = 0;
    for (auto _ : state) {
        auto gm = awayGame();  // left at START: the latest moment seen
        g_now = year2001;
        gm->onEnterForeground();
        gm->update(1.0 / 60);
        gm->onEnterBackground();  // the schedule drawn from 2001
        g_now = START + 3600;
        const int before = gm->getTotalEnemyAppearCount();
        const auto begin = std::chrono::steady_clock::now();
        gm->realizePredication();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        visits = gm->getTotalEnemyAppearCount() - before;
        benchmark::DoNotOptimize(gm->getCurrentHeroNum());
    }
    state.counters["visits"] = visits;
    setNowSource({});
}
BENCHMARK(BM_ReplayAfterASessionInThePast)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Baseline: the six generator outputs that every replayed visit must draw (a test interval, a
// kind and an interval, two outputs each), so the per-visit figure reads against it.
void BM_SixDrawsBaseline(benchmark::State& state) {
    std::mt19937 engine(1);
    for (auto _ : state) {
        for (int n = 0; n < 6; ++n)
            benchmark::DoNotOptimize(engine());
    }
}
BENCHMARK(BM_SixDrawsBaseline);
// The same six outputs from the game's own engine (MT19937 on 32-bit words), the floor that the
// replay really reads against.
void BM_SixDrawsGameEngine(benchmark::State& state) {
    GameManager::RandomEngine engine(1);
    for (auto _ : state) {
        for (int n = 0; n < 6; ++n)
            benchmark::DoNotOptimize(engine());
    }
}
BENCHMARK(BM_SixDrawsGameEngine);

BENCHMARK(BM_Replay)
    ->ArgName("away_s")
    ->Arg(3600)
    ->Arg(86400)
    ->Arg(365 * 86400)
    ->Arg(3650 * 86400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
