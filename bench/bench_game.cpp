// One frame of the simulation with everything open: all ten stages at a high level with every
// powerup item, every generator, the review bonus. Measured against an empty loop in the same run,
// so the figure reads as the cost of GameManager::update beyond the loop itself.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>

#include "bridge/HostShell.h"
#include "bridge/Native.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"

namespace {

constexpr int32_t START = 1'700'000'000;

void fillEverything(GameManager& gm) {
    for (int n = 0; n < 2000; ++n)
        gm.tapGenerator();
    for (int i = 1; i < GameManager::getMaxGeneratorCount(); ++i) {
        gm.addHeroNum(UINT64_MAX);
        gm.buyGenerator(i);
    }
    for (int i = 0; i < 10; ++i) {
        StageInfo* stage = gm.getStageInfo(i);
        while (stage->getItemCount() < 200)
            stage->buyNextItem();
        for (int j = 0; j < StageInfo::getMaxPowerupItemCount(); ++j)
            stage->buyPowerupItem(j);
    }
    gm.setReviewed();
    while (!gm.hasTutorialEnded())
        gm.proceedTutorialState();
    gm.subHeroNum(UINT64_MAX);
}

void BM_EmptyLoop(benchmark::State& state) {
    double dt = 1.0 / 60.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EmptyLoop);

void BM_Update(benchmark::State& state) {
    setNowSource([] { return START; });
    GameManager gm;
    gm.seedRandom(1);
    fillEverything(gm);
    double dt = 1.0 / 60.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        gm.update(dt);
        benchmark::ClobberMemory();
    }
    state.counters["heroes"] = static_cast<double>(gm.getCurrentHeroNum());
    setNowSource({});
}
BENCHMARK(BM_Update);

void BM_UpdateDuringBoost(benchmark::State& state) {
    setNowSource([] { return START; });
    GameManager gm;
    gm.seedRandom(1);
    fillEverything(gm);
    gm.shareBoost();
    double dt = 1.0 / 60.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        gm.update(dt);
        benchmark::ClobberMemory();
    }
    setNowSource({});
}
BENCHMARK(BM_UpdateDuringBoost);

// Leaving the foreground: 24 visits drawn and the forecast with its three reach-date passes.
void BM_EnterBackground(benchmark::State& state) {
    setNowSource([] { return START; });
    GameManager gm;
    gm.seedRandom(1);
    fillEverything(gm);
    gm.addHeroNum(1000);
    for (auto _ : state) {
        gm.onEnterBackground();
        benchmark::DoNotOptimize(gm.getPredicts()->size());
    }
    setNowSource({});
}
BENCHMARK(BM_EnterBackground);

// The same frame with the desktop host shell answering the remote values over JNI (once per
// frame at most), as in the program. Registered last: once the JVM runs it stays for the rest
// of the process.
void BM_UpdateWithHost(benchmark::State& state) {
    if (!isHostShellRunning()) {
        HostOptions options;
        options.dataDir = (std::filesystem::temp_directory_path() / "pomuta-bench-host").string();
        options.scripted = true;
        if (defaultHostJarPath().empty() || !startHostShell(options)) {
            state.SkipWithError("no host shell (JDK or pomuta-host.jar missing)");
            return;
        }
    }
    // As the program runs it: the rules read the bridge's per-frame values, and each frame
    // starts with the poll that lets them be asked again.
    setRemoteValueSource({&Native_GetFrameIntPronounce, &Native_GetFrameDoublePronounce});
    setNowSource([] { return START; });
    GameManager gm;
    gm.seedRandom(1);
    fillEverything(gm);
    double dt = 1.0 / 60.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dt);
        Native_CheckPollingAll();
        gm.update(dt);
        benchmark::ClobberMemory();
    }
    setNowSource({});
    setRemoteValueSource({});
}
BENCHMARK(BM_UpdateWithHost);

}  // namespace

BENCHMARK_MAIN();
