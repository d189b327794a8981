// The whole home-scene frame at its busiest: every stage open and full (fifty heroes each), the
// home field's crowd at its cap of 200 and turning over, and an enemy on the field attacking every
// five seconds. One frame is the engine frame (host poll, game update, field and stage updates,
// actions) plus the draw walk with the null backend; the baseline is the same frame of an empty
// scene, measured in the same run. The clock stands still, so no scheduled visit falls into the
// loop; when the enemy leaves after its tenth blow another is brought at once.
#include <benchmark/benchmark.h>

#include "BenchHomeScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "field/HomeLayer.h"
#include "field/StageLayer.h"
#include "game/GameManager.h"
#include "scenes/HomeScene.h"

namespace {

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    GameManager* gm = bench::prepareHomeScene("pomuta-bench-field");
    bench::finishTutorial(gm);
    // Far past 10^14 heroes made: the crowd is at its cap.
    gm->addHeroNum(1'000'000'000'000'000ULL);
    for (int stage = 0; stage < 10; ++stage) {
        while (gm->getStageItemCount(stage) < 25 && gm->buyNextStageItem(stage)) {
        }
    }
}

void frame(engine::Director* director) {
    director->runFrame(1.0f / 60.0f);
    director->drawFrame();
}

void BM_EmptySceneFrameBaseline(benchmark::State& state) {
    prepare();
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    frame(director);
    for (auto _ : state)
        frame(director);
    bench::endScenes();
}
BENCHMARK(BM_EmptySceneFrameBaseline);

void BM_HomeFieldFullCrowdEnemyAttacking(benchmark::State& state) {
    prepare();
    GameManager* gm = getGameManager();
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(HomeScene::createScene());
    // The framework runs this more than once: an enemy of the last run's field is not on this one.
    gm->clearAppearingEnemyInfo();
    // Ten seconds: the crowd and the stages reach their steady turnover, the enemy strikes twice.
    gm->forceAppearEnemy();
    for (int i = 0; i < 600; ++i)
        frame(director);
    for (auto _ : state) {
        if (!gm->isScountManAppearing())
            gm->forceAppearEnemy();
        frame(director);
    }
    auto* scene = director->getRunningScene();
    auto* home = scene != nullptr && !scene->getChildren().empty()
                     ? dynamic_cast<HomeScene*>(scene->getChildren().front())
                     : nullptr;
    if (home != nullptr) {
        if (auto* field = dynamic_cast<HomeLayer*>(home->tabs().homeLayer())) {
            // What the frame carried, so that a quiet field cannot pass for a busy one.
            state.counters["crowd"] = field->getCurrentStandingHeroNumInBg();
            state.counters["enemy"] = field->getEnemy() != nullptr ? 1 : 0;
            int stageHeroes = 0;
            for (int i = 0; i < 10; ++i)
                stageHeroes += field->getStageLayer(i)->getCurrentHeroNumInBg();
            state.counters["stageHeroes"] = stageHeroes;
        }
    }
    bench::endScenes();
}
BENCHMARK(BM_HomeFieldFullCrowdEnemyAttacking);

}  // namespace
BENCHMARK_MAIN();
