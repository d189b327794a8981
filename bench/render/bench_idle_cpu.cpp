// What the game costs while the player only looks: the share of one core that the program uses
// over 20 s on the still title and on the home screen, drawn every frame (the old way,
// POMUTA_DRAW_EVERY_FRAME=1) against drawn only when the picture changed, in the same run.
// Each case is a fresh process with fresh data and settings folders; the home cases start from a
// save past the tutorial (stage 0 open, its heroes walking: the end-to-end scripts' rich save),
// click the title through the X server and wait for the fade first. The figure is the program's own CPU
// time (all its threads, from /proc) over the wall time.
//
// Needs a display: without one it starts itself again under xvfb-run. After the table it prints
// the ratios after / before.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "UnderDisplay.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kMeasureSeconds = 20;

// utime + stime of the whole process, in seconds.
double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string f;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14)
            utime = std::stoll(f);
        if (i == 15)
            stime = std::stoll(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The top-level window whose _NET_WM_PID is `pid`.
Window findWindow(Display* d, pid_t pid) {
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &n))
        return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data) {
            if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid)
                found = children[i];
            XFree(data);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// A left click in the middle of the window, as the X server would deliver it.
bool clickMiddle(pid_t pid) {
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    const Window w = findWindow(d, pid);
    if (w) {
        XWindowAttributes attrs;
        XGetWindowAttributes(d, w, &attrs);
        XEvent e{};
        e.xbutton.display = d;
        e.xbutton.window = w;
        e.xbutton.root = DefaultRootWindow(d);
        e.xbutton.x = attrs.width / 2;
        e.xbutton.y = attrs.height / 2;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        e.xbutton.time = CurrentTime;
        e.type = ButtonPress;
        XSendEvent(d, w, True, ButtonPressMask, &e);
        XFlush(d);
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        e.type = ButtonRelease;
        e.xbutton.state = Button1Mask;
        XSendEvent(d, w, True, ButtonReleaseMask, &e);
        XFlush(d);
    }
    XCloseDisplay(d);
    return w != 0;
}

std::string scratchDir() {
    std::string pattern = (fs::temp_directory_path() / "pomuta-idle-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    return pattern;
}

struct Measured {
    bool ok = false;
    double corePercent = 0;
    std::string error;
};

Measured measure(bool home, bool everyFrame) {
    Measured m;
    const std::string scratch = scratchDir();
    setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    if (everyFrame)
        setenv("POMUTA_DRAW_EVERY_FRAME", "1", 1);
    else
        unsetenv("POMUTA_DRAW_EVERY_FRAME");
    const std::string data = scratch + "/data";
    if (home) {
        fs::create_directories(data);
        const std::string make = "sqlite3 '" + data + "/save.sqlite3' < '" POMUTA_BENCH_SAVE_SQL "'";
        if (std::system(make.c_str()) != 0) {
            m.error = "cannot make the save (sqlite3)";
            fs::remove_all(scratch);
            return m;
        }
    }
    // The save was last played at this moment: nothing to replay.
    std::vector<std::string> argv = {
        POMUTA_PROGRAM,      "--scale",      "1",         "--data-dir", data, "--host", "none", "--assets",
        POMUTA_BENCH_ASSETS, "--start-time", "1767225600"};
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, (scratch + "/err.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("POMUTA_DRAW_EVERY_FRAME");
    if (rc != 0) {
        m.error = "cannot start the program";
        fs::remove_all(scratch);
        return m;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));  // start-up, the first frames
    if (home) {
        if (!clickMiddle(pid))
            m.error = "no window to click";
        std::this_thread::sleep_for(std::chrono::seconds(5));  // the 3 s fade and the home scene's start
    }
    if (m.error.empty()) {
        const double cpu0 = cpuSeconds(pid);
        const auto t0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasureSeconds));
        const double cpu1 = cpuSeconds(pid);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (cpu0 < 0 || cpu1 < 0) {
            m.error = "the program ended early";
        } else {
            m.ok = true;
            m.corePercent = (cpu1 - cpu0) / wall * 100;
        }
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove_all(scratch);
    return m;
}

std::map<std::string, double> g_percent;

void BM_IdleCpu(benchmark::State& state, bool home, bool everyFrame) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        const Measured m = measure(home, everyFrame);
        if (!m.ok) {
            state.SkipWithError(m.error.c_str());
            return;
        }
        state.SetIterationTime(kMeasureSeconds);
        state.counters["core_percent"] = m.corePercent;
        g_percent[std::string{home ? "home" : "title"} + (everyFrame ? "/every_frame" : "/on_change")] =
            m.corePercent;
    }
}
BENCHMARK_CAPTURE(BM_IdleCpu, title_every_frame, false, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleCpu, title_on_change, false, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleCpu, home_every_frame, true, true)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_IdleCpu, home_on_change, true, false)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* screen : {"title", "home"}) {
            const std::string s{screen};
            if (!g_percent.count(s + "/every_frame") || !g_percent.count(s + "/on_change"))
                continue;
            const double before = g_percent[s + "/every_frame"], after = g_percent[s + "/on_change"];
            std::printf("%s, still: %.1f %% of a core drawn every frame, %.1f %% drawn on change (%.2f x)\n",
                        screen, before, after, before > 0 ? after / before : 0.0);
        }
        std::printf("goals: title at most 2 %%, home at most 0.5 x\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (!bench::ensureDisplay(argc, argv, "idle CPU"))
        return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
