// One frame of the home scene (host poll, game update, tabs, enemy rhythm, header counters)
// against one frame of an empty scene, the engine's own floor, measured in the same run. The
// clock stands still so that no enemy visit (and no save) falls into the loop.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchHomeScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "game/GameManager.h"
#include "scenes/HomeScene.h"

namespace {

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    GameManager* gm = bench::prepareHomeScene("pomuta-bench-home");
    bench::finishTutorial(gm);
    gm->addHeroNum(10'000'000);
    for (int stage = 0; stage < 3; ++stage) {
        for (int i = 0; i < 5; ++i)
            gm->buyNextStageItem(stage);
    }
}

void BM_EmptySceneFrameBaseline(benchmark::State& state) {
    prepare();
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    bench::runFrames(state);
}
BENCHMARK(BM_EmptySceneFrameBaseline);

void BM_HomeSceneFrame(benchmark::State& state) {
    prepare();
    engine::Director::getInstance()->runWithScene(HomeScene::createScene());
    bench::runFrames(state);
}
BENCHMARK(BM_HomeSceneFrame);

void BM_HomeSceneFrameWithDialogOpen(benchmark::State& state) {
    prepare();
    engine::Scene* scene = HomeScene::createScene();
    auto* home = dynamic_cast<HomeScene*>(scene->getChildren().front());
    engine::Director::getInstance()->runWithScene(scene);
    home->openDialog({.title = "title",
                      .charaType = CharaType::HERO,
                      .price = 1234,
                      .subText = "sub",
                      .message = "message",
                      .buttonType = ButtonType::BUY},
                     {}, {});
    bench::runFrames(state);
}
BENCHMARK(BM_HomeSceneFrameWithDialogOpen);

}  // namespace

BENCHMARK_MAIN();
