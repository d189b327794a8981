// The cost of saving and loading the game, against a raw durable write measured in the same run:
// 4 KiB written to a temporary file, fsync, rename. A save is one WAL transaction with one durable
// sync of the log, writing only the rows that changed since the last flush, so it should cost
// about as much as that raw write. The files live in the system's temporary folder (a real disk
// here; on a RAM disk every figure would be meaningless).
//
// After the runs the program prints save / baseline and cold load / baseline (medians when the
// runs are repeated).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ConsoleColour.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"

namespace {

namespace fs = std::filesystem;

int32_t g_now = 1700000000;

std::string makeTempDir(const char* tag) {
    std::string pattern =
        (fs::temp_directory_path() / (std::string("pomuta-bench-") + tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

// A played game: every stage open, records, a 24-visit schedule, cases and killers.
void buildFullState(GameManager& gm) {
    gm.seedRandom(3);
    while (!gm.hasTutorialEnded()) {
        gm.proceedTutorialState();
    }
    gm.addHeroNum(9'000'000'000'000ULL);
    for (int i = 0; i < 2000; ++i) {
        gm.tapGenerator();
    }
    for (int g = 1; g < GameManager::getMaxGeneratorCount(); ++g) {
        gm.buyGenerator(g);
    }
    for (int stage = 0; stage < STAGE_COUNT; ++stage) {
        for (int n = 0; n < 25; ++n) {
            gm.buyNextStageItem(stage);
        }
        gm.buyStagePowerupItem(stage, 0);
        gm.buyStagePowerupItem(stage, 1);
    }
    for (int k = 0; k < 4; ++k) {
        gm.addEnemyHistory(static_cast<EnemyType>(k), g_now - 100 * k, 1000u * static_cast<uint64_t>(k),
                           k % 2 == 0, k % 3 == 0);
    }
    for (int c = 1; c < GameManager::getMaxCaseCount(); ++c) {
        gm.buyCase(c);
    }
    while (gm.buyNextKiller()) {
    }
    gm.rareCharaGotCount.fill(3);
    gm.onEnterBackground();
}

void BM_RawDurableWrite4KiB(benchmark::State& state) {
    const std::string dir = makeTempDir("raw");
    const std::string tmp = dir + "/state.tmp";
    const std::string dest = dir + "/state";
    std::vector<char> block(4096, 'p');
    for (auto _ : state) {
        block[0] = static_cast<char>(block[0] + 1);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(tmp.c_str(), dest.c_str()) != 0) {
            state.SkipWithError("raw write failed");
            break;
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_RawDurableWrite4KiB)->UseRealTime()->MinTime(2.0);

// A save as the game makes one after a purchase: a few counts and the update time have changed.
void BM_SaveFullState(benchmark::State& state) {
    const std::string dir = makeTempDir("save");
    engine::FileUtils::getInstance()->setWritablePath(dir);
    engine::UserDefault::destroyInstance();
    setNowSource([] { return g_now; });
    GameManager gm;
    SaveManager saver(&gm);
    buildFullState(gm);
    if (!saver.save()) {
        state.SkipWithError("first save failed");
    }
    for (auto _ : state) {
        ++g_now;
        gm.update(1.0 / 60.0);
        gm.tapGenerator();
        if (!saver.save()) {
            state.SkipWithError("save failed");
            break;
        }
    }
    engine::UserDefault::destroyInstance();
    setNowSource({});
    fs::remove_all(dir);
}
BENCHMARK(BM_SaveFullState)->UseRealTime()->MinTime(2.0);

// A folder holding the save of a played game, with the store closed and the clock set; removed,
// with the clock put back, when it goes.
class SavedFolder {
public:
    explicit SavedFolder(const char* tag) : dir_(makeTempDir(tag)) {
        engine::FileUtils::getInstance()->setWritablePath(dir_);
        engine::UserDefault::destroyInstance();
        setNowSource([] { return g_now; });
        GameManager gm;
        SaveManager saver(&gm);
        buildFullState(gm);
        if (!saver.save())
            std::abort();  // a load benchmark would time an empty store
        engine::UserDefault::destroyInstance();
    }
    ~SavedFolder() {
        engine::UserDefault::destroyInstance();
        setNowSource({});
        fs::remove_all(dir_);
    }
    SavedFolder(const SavedFolder&) = delete;
    SavedFolder& operator=(const SavedFolder&) = delete;

private:
    std::string dir_;
};

// A cold load, as at launch: open the file (with its integrity check), read every row, load.
void BM_ColdLoadFullState(benchmark::State& state) {
    const SavedFolder folder("load");
    GameManager gm;
    SaveManager saver(&gm);
    for (auto _ : state) {
        engine::UserDefault::destroyInstance();
        if (!saver.load()) {
            state.SkipWithError("load failed");
            break;
        }
    }
}
BENCHMARK(BM_ColdLoadFullState)->UseRealTime()->MinTime(1.0);

// The store's part of the cold load: open the file with its checks and read its rows, no game.
void BM_ColdOpenStore(benchmark::State& state) {
    const SavedFolder folder("open");
    for (auto _ : state) {
        engine::UserDefault::destroyInstance();
        if (!engine::UserDefault::getInstance()->isOpen()) {
            state.SkipWithError("open failed");
            break;
        }
    }
}
BENCHMARK(BM_ColdOpenStore)->UseRealTime()->MinTime(1.0);

// Prints the ratios the goals are stated in, after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(bench::consoleOptions()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) {
                continue;
            }
            // With --benchmark_repetitions the median stands for the program, not the last run.
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median ||
                (r.run_type == Run::RT_Iteration && medians_.count(r.run_name.function_name) == 0)) {
                seconds_[r.run_name.function_name] = r.GetAdjustedRealTime();
            }
            if (median) {
                medians_.insert(r.run_name.function_name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto ratio = [&](const char* name) {
            auto base = seconds_.find("BM_RawDurableWrite4KiB");
            auto it = seconds_.find(name);
            if (base == seconds_.end() || it == seconds_.end() || base->second <= 0.0) {
                return;
            }
            std::printf("%-24s / raw durable write: %.2f\n", name, it->second / base->second);
        };
        ratio("BM_SaveFullState");
        ratio("BM_ColdLoadFullState");
    }

private:
    std::map<std::string, double> seconds_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
