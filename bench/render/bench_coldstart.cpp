// Cold start of the game to the first frame of its title, with the JVM and the desktop host
// shell, against a bare program that opens an SDL window with a renderer, presents once and
// creates a JVM (coldstart_bare), in the same run; and the resident memory of both at that moment.
// Each iteration starts a fresh process (fresh data and settings folders) and reads the moment
// and the memory it reports.
//
// Needs a display: without one it starts itself again under xvfb-run. After the table it prints
// game / bare for the time and the memory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "ConsoleColour.h"
#include "UnderDisplay.h"
#include "engine/jni/JniVm.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

double monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Start {
    bool ok = false;
    double seconds = 0;  // spawn to first frame
    double residentMiB = 0;
    std::string output;
};

// Runs the program, waits for it, and reads its "first frame at monotonic S s, resident K KiB" line.
Start runOnce(const std::vector<std::string>& argv, const std::string& scratch) {
    Start result;
    const std::string out = scratch + "/out.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const double t0 = monotonicNow();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return result;
    int status = 0;
    waitpid(pid, &status, 0);
    FILE* f = std::fopen(out.c_str(), "r");
    if (!f)
        return result;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        result.output += line;
        double at = 0;
        long kib = 0;
        if (std::sscanf(line, "pomuta: first frame at monotonic %lf s, resident %ld KiB then", &at, &kib) ==
            2) {
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            result.seconds = at - t0;
            result.residentMiB = static_cast<double>(kib) / 1024.0;
        }
    }
    std::fclose(f);
    return result;
}

std::string scratchDir() {
    std::string pattern = (fs::temp_directory_path() / "pomuta-coldstart-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

std::vector<double> g_timeRatios, g_memoryRatios;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Start runIn(std::vector<std::string> argv) {
    const std::string scratch = scratchDir();
    for (auto& a : argv) {
        if (a == "@data")
            a = scratch + "/data";
    }
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    Start s = runOnce(argv, scratch);
    fs::remove_all(scratch);
    return s;
}

// Each iteration starts the bare program, then the game, so the machine's changing load (it is
// shared) falls on both alike. The reported time is the game's.
void BM_ColdStartToTitle(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    const std::vector<std::string> bare = {POMUTA_COLDSTART_BARE, engine::JniVm::findLibjvm(),
                                           POMUTA_HOST_JAR, "0.5"};
    const std::vector<std::string> game = {POMUTA_PROGRAM,
                                           "--scale",
                                           "0.5",
                                           "--quit-after-frames",
                                           "1",
                                           "--data-dir",
                                           "@data",
                                           "--host",
                                           "jvm",
                                           "--host-jar",
                                           POMUTA_HOST_JAR,
                                           "--assets",
                                           POMUTA_BENCH_ASSETS};
    double bareSeconds = 0, gameSeconds = 0, bareMiB = 0, gameMiB = 0;
    for (auto _ : state) {
        const Start b = runIn(bare);
        const Start g = runIn(game);
        if (!b.ok || !g.ok) {
            state.SkipWithError(
                ("a program did not report its first frame:\n" + b.output + g.output).c_str());
            return;
        }
        state.SetIterationTime(g.seconds);
        bareSeconds += b.seconds;
        gameSeconds += g.seconds;
        bareMiB += b.residentMiB;
        gameMiB += g.residentMiB;
        g_timeRatios.push_back(g.seconds / b.seconds);
        g_memoryRatios.push_back(g.residentMiB / b.residentMiB);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds / n * 1000;
    state.counters["game_ms"] = gameSeconds / n * 1000;
    state.counters["bare_MiB"] = bareMiB / n;
    state.counters["game_MiB"] = gameMiB / n;
}
BENCHMARK(BM_ColdStartToTitle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(bench::consoleOptions()) {}
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (g_timeRatios.empty())
            return;
        std::printf(
            "cold start to the title / bare window + JVM: %.2f, median of %zu pairs (goal: at most 1.4)\n",
            median(g_timeRatios), g_timeRatios.size());
        std::printf("resident memory at the title / bare window + JVM: %.2f, median (goal: at most 1.4)\n",
                    median(g_memoryRatios));
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!bench::ensureDisplay(argc, argv, "cold-start"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
