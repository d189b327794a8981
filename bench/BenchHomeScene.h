// The setup the home-scene benchmarks share: the engine reads the build tree's generated assets
// (unless POMUTA_ASSETS_DIR names them), writes into a temporary folder of the benchmark's own,
// the clock reads the given source, and the game's random numbers are seeded. Header-only: every
// bench_*.cpp is its own program. Call once per program, before the first scene.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "game/Clock.h"
#include "game/GameManager.h"

namespace bench {

inline constexpr int32_t kStillTime = 1700000000;

inline GameManager* prepareHomeScene(
    const char* writableFolder, std::function<int32_t()> now = [] { return kStillTime; }) {
    auto* files = engine::FileUtils::getInstance();
    if (std::getenv("POMUTA_ASSETS_DIR") == nullptr) {
        // The generated assets of the build tree, one folder above the benchmarks.
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
            files->setResourceRoot((exe.parent_path().parent_path() / "assets").string());
    }
    files->setWritablePath((std::filesystem::temp_directory_path() / writableFolder).string());
    setNowSource(std::move(now));
    GameManager* gm = getGameManager();
    gm->seedRandom(5);
    return gm;
}

inline void finishTutorial(GameManager* gm) {
    while (!gm->hasTutorialEnded())
        gm->proceedTutorialState();
}

/// Ends the running scene, so that the next benchmark of the program starts on a clean director.
inline void endScenes() {
    engine::Director* director = engine::Director::getInstance();
    director->end();
    director->runFrame(0);
}

/// Runs the frame that switches to the scene just given to the director, then times one 1/60 s
/// frame per iteration, then ends the scene.
inline void runFrames(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    director->runFrame(1.0f / 60.0f);
    for (auto _ : state) {
        director->runFrame(1.0f / 60.0f);
    }
    endScenes();
}

}  // namespace bench
