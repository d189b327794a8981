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

#include "engine/FileUtils.h"
#include "game/Clock.h"
#include "game/GameManager.h"

namespace bench {

inline constexpr int32_t kStillTime = 1700000000;

inline GameManager* prepareHomeScene(const char* writableFolder,
                                     std::function<int32_t()> now = [] { return kStillTime; }) {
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

}  // namespace bench
