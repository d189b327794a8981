// The window benchmarks need a display: without one, the program starts itself again under
// xvfb-run. Header-only: each benchmark is a program of its own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

/// Returns when there is a display (or this is already the run under xvfb-run); otherwise
/// replaces the process with the same command under xvfb-run. Without xvfb-run it says that
/// `what` was skipped and returns false: no display is no failure of the game.
inline bool ensureDisplay(int argc, char** argv, const char* what) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("POMUTA_BENCH_UNDER_XVFB"))
        return true;
    setenv("POMUTA_BENCH_UNDER_XVFB", "1", 1);
    std::vector<char*> args = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                               const_cast<char*>("-s"), const_cast<char*>("-screen 0 1280x1400x24")};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp("xvfb-run", args.data());
    std::fprintf(stderr, "skipped: the %s benchmark needs a display (none, and no xvfb-run)\n", what);
    return false;
}

}  // namespace bench
