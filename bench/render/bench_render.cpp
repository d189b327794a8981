// What our engine layer costs per frame in the window, against a bare SDL loop drawing the same
// 700 textures with the same renderer in the same run. The engine's scene: 700 moving hero sprites
// (the eleven hero frames of the game's sheet, drawn 55 to 90 points tall as the field's depth
// scale makes them), 20 labels (one changes every frame, as the hero counter does) and the header
// and footer. The bare loop: the same 700 frames of the same sheet texture with SDL_RenderCopyExF,
// nothing else. Both clear and present every frame, without vsync, in alternating rounds.
//
// Runs on two cores (the program pins itself; Mesa's software rasteriser gets two threads). Needs
// a display: without one it starts itself again under xvfb-run, where the renderer is OpenGL on
// Mesa's software rasteriser. After the table it prints engine / bare and the frames per second.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ConsoleColour.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/backend/sdl/SdlBackend.h"

#include "UnderDisplay.h"

namespace {

constexpr int kSprites = 700;
constexpr int kLabels = 20;
const char* const kSheet = "chara_and_enemy.plist";
const char* const kSheetPicture = "chara_and_enemy.png";
constexpr int kHeroKinds = 11;
const char* const kFont = "fonts/yasashisa_gothic_bold_font.ttf";

struct Walker {
    float x, y, vx, vy, scale;
    int kind;
};

std::string heroFrame(int kind) {
    return "chara_" + std::to_string(kind + 1) + ".png";
}

std::vector<Walker> makeWalkers() {
    std::mt19937 rng(7);
    // Hero pictures are 100 points tall: 0.55 to 0.9 draws them 55 to 90 points tall.
    std::uniform_real_distribution<float> px(40, 600), py(220, 1000), v(-2, 2), s(0.55f, 0.9f);
    std::uniform_int_distribution<int> kind(0, kHeroKinds - 1);
    std::vector<Walker> w(kSprites);
    for (auto& h : w)
        h = {px(rng), py(rng), v(rng), v(rng), s(rng), kind(rng)};
    return w;
}

void step(Walker& h) {
    h.x += h.vx;
    h.y += h.vy;
    if (h.x < 20 || h.x > 620)
        h.vx = -h.vx;
    if (h.y < 210 || h.y > 1020)
        h.vy = -h.vy;
}

engine::SdlBackend* g_backend = nullptr;

// One window for both loops, so they share the renderer.
bool ensureWindow(benchmark::State& state) {
    if (g_backend)
        return true;
    engine::FileUtils::getInstance()->setResourceRoot(POMUTA_BENCH_ASSETS);
    engine::SdlBackendConfig config;
    config.scale = 1.0;
    config.vsync = false;
    config.fallbackFont = std::string{POMUTA_BENCH_ASSETS} + kFont;
    std::string error;
    auto backend = engine::SdlBackend::create(config, error);
    if (!backend) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    g_backend = backend.get();
    std::fprintf(stderr, "renderer: %s\n", g_backend->rendererName().c_str());
    engine::Director::getInstance()->setBackend(std::move(backend));
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet)) {
        state.SkipWithError("no hero frame sheet: build the assets");
        return false;
    }
    return true;
}

// Both loops, set up once and then run in alternation, so the machine's changing load (the
// machine is shared) falls on both alike.
struct Loops {
    // Bare loop
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* sheet = nullptr;
    struct Cut {
        SDL_Rect src;
        float dx, dy;  // centre of the trimmed rectangle relative to the picture's centre, y up
    };
    std::vector<Cut> cuts;
    std::vector<Walker> bare;
    // Engine scene
    std::vector<Walker> walkers;
    std::vector<engine::Sprite*> sprites;
    std::vector<engine::Label*> labels;
    uint64_t count = 1'000'000;
};

std::string setUp(Loops& l) {
    l.renderer = g_backend->sdlRenderer();
    const std::string path = std::string{POMUTA_BENCH_ASSETS} + kSheetPicture;
    l.sheet = IMG_LoadTexture(l.renderer, path.c_str());
    if (!l.sheet)
        return "no hero sheet picture: build the assets";
    for (int k = 0; k < kHeroKinds; ++k) {
        const engine::SpriteFrame* f =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(heroFrame(k));
        if (!f || f->isRotated())
            return "hero frames missing or rotated in the sheet";
        const engine::Rect& rc = f->getRect();
        l.cuts.push_back({{static_cast<int>(rc.origin.x), static_cast<int>(rc.origin.y),
                           static_cast<int>(rc.size.width), static_cast<int>(rc.size.height)},
                          f->getOffset().x,
                          f->getOffset().y});
    }
    l.bare = makeWalkers();

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* header = engine::Sprite::create("header.png");
    engine::Sprite* footer = engine::Sprite::create("footer.png");
    if (!header || !footer)
        return "no header or footer picture: build the assets";
    header->setAnchorPoint({0, 1});
    header->setPosition(0, 1136);
    footer->setAnchorPoint({0, 0});
    scene->addChild(header, 4);
    scene->addChild(footer, 4);
    l.walkers = makeWalkers();
    for (const auto& h : l.walkers) {
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(heroFrame(h.kind));
        s->setScale(h.scale);
        s->setPosition(h.x, h.y);
        scene->addChild(s, 1);
        l.sprites.push_back(s);
    }
    for (int i = 0; i < kLabels; ++i) {
        engine::Label* label =
            engine::Label::createWithTTF("ぽむた " + std::to_string(i * 1234) + "匹", kFont, 24);
        label->setPosition(
            160 + 320 * static_cast<float>(i % 2),
            240 + 40 * static_cast<float>(i /
                                          2));  // NOLINT(bugprone-integer-division): row of a two-column grid
        scene->addChild(label, 5);
        l.labels.push_back(label);
    }
    engine::Director::getInstance()->runWithScene(scene);
    engine::Director::getInstance()->runFrame(1.0f / 60);
    return {};
}

void bareFrame(Loops& l) {
    SDL_Renderer* r = l.renderer;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    const float k = static_cast<float>(oh) / 1136.0f;
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (auto& h : l.bare) {
        step(h);
        const Loops::Cut& c = l.cuts[static_cast<size_t>(h.kind)];
        const float w = static_cast<float>(c.src.w) * h.scale * k,
                    hh = static_cast<float>(c.src.h) * h.scale * k;
        const float cx = (h.x + c.dx * h.scale) * k, cy = (1136 - h.y - c.dy * h.scale) * k;
        const SDL_FRect dst{cx - w / 2, cy - hh / 2, w, hh};
        SDL_RenderCopyExF(r, l.sheet, &c.src, &dst, 0, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(r);
}

void engineFrame(Loops& l) {
    for (size_t i = 0; i < l.walkers.size(); ++i) {
        step(l.walkers[i]);
        l.sprites[i]->setPosition(l.walkers[i].x, l.walkers[i].y);
    }
    l.labels[0]->setString(std::to_string(++l.count) + "匹");
    engine::Director::getInstance()->runFrame(1.0f / 60);
    engine::Director::getInstance()->drawFrame();
}

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<double> g_ratios;
std::vector<double> g_engineFrame;

// Each iteration: 20 frames of the bare loop, then 20 of the engine's scene. The reported time is
// the engine's; the counters give both per frame.
void BM_EngineSceneAgainstBareSdl(benchmark::State& state) {
    if (!ensureWindow(state))
        return;
    static Loops loops;
    static std::string problem = setUp(loops);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    constexpr int kFrames = 20;
    double bareTotal = 0, engineTotal = 0;
    for (auto _ : state) {
        const double t0 = seconds();
        for (int i = 0; i < kFrames; ++i)
            bareFrame(loops);
        const double t1 = seconds();
        for (int i = 0; i < kFrames; ++i)
            engineFrame(loops);
        const double t2 = seconds();
        bareTotal += t1 - t0;
        engineTotal += t2 - t1;
        g_ratios.push_back((t2 - t1) / (t1 - t0));
        g_engineFrame.push_back((t2 - t1) / kFrames);
        state.SetIterationTime((t2 - t1) / kFrames);
    }
    const double n = static_cast<double>(state.iterations()) * kFrames;
    state.counters["bare_ms"] = bareTotal / n * 1000;
    state.counters["engine_ms"] = engineTotal / n * 1000;
}
BENCHMARK(BM_EngineSceneAgainstBareSdl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(bench::consoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                seconds_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (g_ratios.empty())
            return;
        std::printf(
            "engine scene / bare SDL loop: %.2f, median of %zu alternating rounds (goal: at most 1.25)\n",
            median(g_ratios), g_ratios.size());
        std::printf("engine scene: %.1f frames per second, median round (goal: at least 60)\n",
                    1.0 / median(g_engineFrame));
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

// Busy time of each CPU over a short look, from /proc/stat.
std::vector<double> cpuBusy() {
    auto sample = [] {
        std::vector<std::pair<double, double>> out;  // busy, total
        FILE* f = std::fopen("/proc/stat", "r");
        if (!f)
            return out;
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            unsigned cpu = 0;
            unsigned long long v[8] = {};
            if (std::sscanf(line, "cpu%u %llu %llu %llu %llu %llu %llu %llu %llu", &cpu, &v[0], &v[1], &v[2],
                            &v[3], &v[4], &v[5], &v[6], &v[7]) == 9) {
                double total = 0;
                for (auto x : v)
                    total += static_cast<double>(x);
                if (out.size() <= cpu)
                    out.resize(cpu + 1);
                out[cpu] = {total - static_cast<double>(v[3] + v[4]), total};
            }
        }
        std::fclose(f);
        return out;
    };
    const auto a = sample();
    usleep(300000);
    const auto b = sample();
    std::vector<double> busy(b.size(), 1.0);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double dt = b[i].second - a[i].second;
        if (dt > 0)
            busy[i] = (b[i].first - a[i].first) / dt;
    }
    return busy;
}

// Two cores for the whole run: the two least busy of those this process may use (the machine is
// shared), so the figure says what two free cores give.
void pinToTwoCores() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return;
    const std::vector<double> busy = cpuBusy();
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpu < static_cast<int>(busy.size()); ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    }
    std::sort(cpus.begin(), cpus.end(),
              [&](int x, int y) { return busy[static_cast<size_t>(x)] < busy[static_cast<size_t>(y)]; });
    if (cpus.size() < 2)
        return;
    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(cpus[0], &two);
    CPU_SET(cpus[1], &two);
    sched_setaffinity(0, sizeof two, &two);
    std::fprintf(stderr, "cores: %d and %d\n", cpus[0], cpus[1]);
}

int main(int argc, char** argv) {
    if (!bench::ensureDisplay(argc, argv, "render"))
        return 0;
    setenv("LP_NUM_THREADS", "2", 0);
    // The measure is drawing; a machine without a sound card would only add noise to the output.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    pinToTwoCores();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);  // the window goes with the process
}
