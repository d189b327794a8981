// The desktop side of the browser frame benchmark (bench/web): one home-screen frame in the
// window, update and draw presented without vsync, on the screen the page's benchmark times: a
// new player's home scene with the first tutorial page open, 640 x 1136 pixels, reached from the
// title by a tap at the same seed and start time. bench_web runs this program and divides.
//
// Needs a display: without one it starts itself again under xvfb-run (Mesa's software OpenGL).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "UnderDisplay.h"
#include "app/Lifecycle.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "game/Clock.h"
#include "game/GameManager.h"

namespace {

constexpr int32_t kStart = 1767225600;
constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<app::Lifecycle> g_game;

bool startGame() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(POMUTA_BENCH_ASSETS);
    const auto dir = std::filesystem::temp_directory_path() / "pomuta-bench-home-window";
    std::filesystem::remove_all(dir);
    files->setWritablePath(dir.string());
    engine::SdlBackendConfig config;
    config.scale = 1.0;
    config.vsync = false;
    config.fallbackFont = files->fullPathForFilename("fonts/yasashisa_gothic_bold_font.ttf");
    std::string error;
    auto backend = engine::SdlBackend::create(config, error);
    if (!backend) {
        std::fprintf(stderr, "bench_home_window: %s\n", error.c_str());
        return false;
    }
    engine::Director::getInstance()->setBackend(std::move(backend));
    setNowSource([] { return kStart; });
    g_game = app::makeGameLifecycle();
    getGameManager()->seedRandom(7);
    if (!g_game->launch())
        return false;
    engine::Director* director = engine::Director::getInstance();
    director->runFrame(kFrame);
    director->touchBegan({320, 568});
    director->runFrame(kFrame);
    director->touchEnded({320, 568});
    for (int i = 0; i < 270; ++i)
        director->runFrame(kFrame);
    return true;
}

void BM_HomeScreenFrameInTheWindow(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    for (auto _ : state) {
        director->runFrame(kFrame);
        director->drawFrame();
    }
}
BENCHMARK(BM_HomeScreenFrameInTheWindow)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::ensureDisplay(argc, argv, "home window frame"))
        return 0;
    if (!startGame())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
