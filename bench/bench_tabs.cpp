// The powerup and status tabs in the running home scene: a frame with each tab shown (the boost
// countdown and the per-frame statistics rows running) against a frame with the home tab shown,
// and the cost of opening the status tab, which builds a fresh layer on every visit. The empty
// scene is the engine's floor, measured in the same run. The clock stands still at the start of
// the run except where a benchmark moves it, so that no enemy visit (and no save) falls into the
// loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchHomeScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "scenes/HomeScene.h"

namespace {

constexpr int32_t kStart = 1700000000;
int32_t g_now = kStart;

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    GameManager* gm = bench::prepareHomeScene("pomuta-bench-tabs", [] { return g_now; });
    bench::finishTutorial(gm);
    gm->addHeroNum(10'000'000);
    for (int stage = 0; stage < 3; ++stage) {
        for (int i = 0; i < 5; ++i)
            gm->buyNextStageItem(stage);
    }
    gm->addEnemyHistory(ENEMY_TYPE_2, kStart - 600, 1234, false, false);
    gm->addEnemyHistory(ENEMY_TYPE_0, kStart - 60, 0, true, false);
}

HomeScene* startHome(TabType tab) {
    prepare();
    g_now = kStart;
    engine::Scene* scene = HomeScene::createScene();
    auto* home = dynamic_cast<HomeScene*>(scene->getChildren().front());
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->runFrame(1.0f / 60.0f);  // the scene switch
    home->changeTab(tab);
    return home;
}

void BM_EmptySceneFrameBaseline(benchmark::State& state) {
    prepare();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    engine::Director::getInstance()->runFrame(1.0f / 60.0f);
    for (auto _ : state)
        engine::Director::getInstance()->runFrame(1.0f / 60.0f);
    bench::endScenes();
}
BENCHMARK(BM_EmptySceneFrameBaseline);

void BM_HomeTabFrameBaseline(benchmark::State& state) {
    startHome(TabType::HOME);
    for (auto _ : state)
        engine::Director::getInstance()->runFrame(1.0f / 60.0f);
    bench::endScenes();
}
BENCHMARK(BM_HomeTabFrameBaseline);

// A boost runs and the clock moves a second every 60 frames: the countdown text changes once a
// second, as in play. The boost also livens up the home field, so the baseline boosts too.
void boostingFrames(benchmark::State& state, TabType tab) {
    HomeScene* home = startHome(tab);
    home->startShareBoostCallback();
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 60 == 0)
            g_now = kStart + (frame / 60) % 50;
        engine::Director::getInstance()->runFrame(1.0f / 60.0f);
    }
    bench::endScenes();
}

void BM_HomeTabFrameWhileBoostingBaseline(benchmark::State& state) {
    boostingFrames(state, TabType::HOME);
}
BENCHMARK(BM_HomeTabFrameWhileBoostingBaseline);

void BM_PowerupTabFrameWhileBoosting(benchmark::State& state) {
    boostingFrames(state, TabType::POWERUP);
}
BENCHMARK(BM_PowerupTabFrameWhileBoosting);

void BM_StatusTabFrame(benchmark::State& state) {
    startHome(TabType::STATUS);
    for (auto _ : state)
        engine::Director::getInstance()->runFrame(1.0f / 60.0f);
    bench::endScenes();
}
BENCHMARK(BM_StatusTabFrame);

// Choosing the status tab builds its page (23 pictures, nine rows, the visits); leaving removes
// it. One iteration is one visit of the tab and one frame on it.
void BM_StatusTabVisit(benchmark::State& state) {
    HomeScene* home = startHome(TabType::HOME);
    for (auto _ : state) {
        home->changeTab(TabType::STATUS);
        engine::Director::getInstance()->runFrame(1.0f / 60.0f);
        home->changeTab(TabType::HOME);
    }
    bench::endScenes();
}
BENCHMARK(BM_StatusTabVisit);

}  // namespace

BENCHMARK_MAIN();
