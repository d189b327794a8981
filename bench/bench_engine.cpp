// Cost of one frame of the engine layer with the null backend: the per-frame update (actions) and
// the visit that builds and submits the draw list. A scene of 1,000 sprites, each running a
// move-and-fade sequence, against an empty scene in the same run; the per-sprite figure is
// (sprites frame - empty frame) / 1,000. The null backend only counts the draw calls here; its
// record for tests is not part of the engine's cost.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/backend/null/NullBackend.h"

namespace {

constexpr int kSprites = 1000;

// A PNG header is all the null backend reads.
std::string writeImage() {
    const auto dir = std::filesystem::temp_directory_path() / "pomuta-bench-engine";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / "hero.png", std::ios::binary);
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,  0, 0,
                                 13,   'I', 'H', 'D', 'R',  0,    0,    0,    40, 0, 0,
                                 0,    60,  8,   6,   0,    0,    0,    0,    0,  0, 0};
    out.write(reinterpret_cast<const char*>(png), sizeof png);
    return dir.string();
}

engine::Scene* buildScene(int sprites) {
    static const std::string root = writeImage();
    engine::FileUtils::getInstance()->setResourceRoot(root);
    engine::Director* d = engine::Director::getInstance();
    d->end();
    auto backend = std::make_unique<engine::NullBackend>();
    backend->setRecording(false);
    d->setBackend(std::move(backend));
    engine::Scene* scene = engine::Scene::create();
    for (int i = 0; i < sprites; ++i) {
        engine::Sprite* s = engine::Sprite::create("hero.png");
        s->setPosition(static_cast<float>(i % 32) * 20, static_cast<float>(i / 32) * 30);
        s->setScale(0.8f + static_cast<float>(i % 5) * 0.1f);
        const float t = 0.5f + static_cast<float>(i % 7) * 0.1f;
        s->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::Spawn::create(engine::MoveBy::create(t, {30, 10}), engine::FadeOut::create(t)),
            engine::Spawn::create(engine::MoveBy::create(t, {-30, -10}), engine::FadeIn::create(t)))));
        scene->addChild(s, i % 3);
    }
    d->runWithScene(scene);
    d->runFrame(1.0f / 60);  // settle the pool
    return scene;
}

void frame(benchmark::State& state, int sprites) {
    buildScene(sprites);
    engine::Director* d = engine::Director::getInstance();
    auto* backend = dynamic_cast<engine::NullBackend*>(d->getBackend());
    const uint64_t before = backend->drawCallCount();
    for (auto _ : state) {
        d->runFrame(1.0f / 60);
        d->drawFrame();
    }
    state.counters["sprites"] = sprites;
    // Proof that every sprite reached the backend each frame.
    state.counters["quads/frame"] =
        static_cast<double>(backend->drawCallCount() - before) / static_cast<double>(state.iterations());
    d->end();
}

void BM_EmptySceneFrame(benchmark::State& state) {
    frame(state, 0);
}
void BM_ThousandSpriteFrame(benchmark::State& state) {
    frame(state, kSprites);
}

// Update alone and visit alone, to see where the time goes.
void BM_ThousandSpriteUpdateOnly(benchmark::State& state) {
    buildScene(kSprites);
    for (auto _ : state)
        engine::Director::getInstance()->runFrame(1.0f / 60);
    engine::Director::getInstance()->end();
}

void BM_ThousandSpriteVisitOnly(benchmark::State& state) {
    buildScene(kSprites);
    for (auto _ : state)
        engine::Director::getInstance()->drawFrame();
    engine::Director::getInstance()->end();
}

// The re-sort alone, as the home field drives it: 200 siblings walking up and down, each given
// z = trunc(-y) every frame, then the draw order asked for. Seeded, so every run walks alike.
void BM_CrowdResortByY(benchmark::State& state) {
    constexpr int kCrowd = 200;
    buildScene(0);
    engine::Node* field = engine::Node::create();
    engine::Director::getInstance()->getRunningScene()->addChild(field);
    std::vector<engine::Node*> crowd;
    std::vector<float> y, vy;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 600), speed(-2, 2);
    for (int i = 0; i < kCrowd; ++i) {
        crowd.push_back(engine::Node::create());
        y.push_back(pos(rng));
        vy.push_back(speed(rng));
        field->addChild(crowd.back(), static_cast<int>(-y.back()));
    }
    for (auto _ : state) {
        for (int i = 0; i < kCrowd; ++i) {
            y[i] += vy[i];
            if (y[i] < 0 || y[i] > 600)
                vy[i] = -vy[i];
            crowd[i]->setLocalZOrder(static_cast<int>(-y[i]));
        }
        benchmark::DoNotOptimize(field->getSortedChildren().data());
    }
    state.counters["children"] = kCrowd;
    engine::Director::getInstance()->end();
}

}  // namespace

BENCHMARK(BM_CrowdResortByY);
BENCHMARK(BM_EmptySceneFrame);
BENCHMARK(BM_ThousandSpriteFrame);
BENCHMARK(BM_ThousandSpriteUpdateOnly);
BENCHMARK(BM_ThousandSpriteVisitOnly);
BENCHMARK_MAIN();
