// One frame of the home scene while the tutorial waits between pages (its condition tested, the
// empty-field wait for the enemy kept) against one frame after the tutorial has ended, measured
// in the same run. The clock stands still, so no enemy visit and no save fall into the loop.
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
    bench::prepareHomeScene("pomuta-bench-tutorial");
}

// Step 1: fewer than 15 tapped heroes, so the page waits and no page is shown.
void BM_HomeSceneFrameDuringTutorial(benchmark::State& state) {
    prepare();
    GameManager* gm = getGameManager();
    if (gm->getTutorialState() == TUTORIAL_STATE_STEP0)
        gm->proceedTutorialState();
    engine::Director::getInstance()->runWithScene(HomeScene::createScene());
    bench::runFrames(state);
}
BENCHMARK(BM_HomeSceneFrameDuringTutorial);

void BM_HomeSceneFrameTutorialEndedBaseline(benchmark::State& state) {
    prepare();
    GameManager* gm = getGameManager();
    while (!gm->hasTutorialEnded())
        gm->proceedTutorialState();
    engine::Director::getInstance()->runWithScene(HomeScene::createScene());
    bench::runFrames(state);
}
BENCHMARK(BM_HomeSceneFrameTutorialEndedBaseline);

}  // namespace

BENCHMARK_MAIN();
