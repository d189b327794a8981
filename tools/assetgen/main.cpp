// pomuta_assetgen --manifest FILE --out DIR [--threads N] [--quiet]
// Draws, packs and synthesizes every file the manifest lists into DIR. Exits non-zero with a
// message naming the entry when something cannot be made.
#include "Generator.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Returns 2 so that a caller can print the reason and leave main in one statement. The help branch
// uses the same text but drops this value and returns 0.
int usage(const char* why) {
    std::cerr << "pomuta_assetgen: " << why << "\n"
              << "usage: pomuta_assetgen --manifest FILE --out DIR [--threads N] [--quiet]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifestPath, outDir;
    // hardware_concurrency may report 0 when the count is unknown, so the inner max lifts it to 1
    // before the cap: 0 gives 1 thread, 16 gives 4. An explicit --threads is not capped.
    unsigned threads = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the option's value so that the loop does not read it again as an option;
        // null means the command line ended first.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--manifest") {
            const char* v = value();
            if (!v)
                return usage("--manifest needs a file");
            manifestPath = v;
        } else if (arg == "--out") {
            const char* v = value();
            if (!v)
                return usage("--out needs a folder");
            outDir = v;
        } else if (arg == "--threads") {
            const char* v = value();
            // atoi gives 0 for a word without leading digits, so such words are refused together
            // with 0 and negative numbers.
            if (!v || std::atoi(v) < 1)
                return usage("--threads needs a positive number");
            threads = static_cast<unsigned>(std::atoi(v));
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            usage("draws every asset of the manifest");
            return 0;
        } else {
            return usage(("unknown argument " + arg).c_str());
        }
    }
    if (manifestPath.empty() || outDir.empty())
        return usage("--manifest and --out are required");

    try {
        auto start = std::chrono::steady_clock::now();
        assetgen::Manifest manifest = assetgen::loadManifest(manifestPath);
        // Declared before the callback that captures it by reference, and alive until generate
        // returns. The lock keeps lines whole if progress is reported from several threads.
        std::mutex printMutex;
        assetgen::GenerateOptions options;
        options.threads = threads;
        if (!quiet) {
            options.progress = [&](size_t done, size_t total, const std::string&) {
                std::lock_guard<std::mutex> lock(printMutex);
                // With 120 assets this prints at 50, 100 and 120.
                if (done == total || done % 50 == 0)
                    std::cout << "assetgen: " << done << " / " << total << " assets\n" << std::flush;
            };
        }
        assetgen::generate(manifest, outDir, options);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!quiet)
            std::printf("assetgen: %zu assets in %s (%.1f s)\n", manifest.assets.size(), outDir.c_str(),
                        seconds);
    } catch (const std::exception& e) {
        std::cerr << "pomuta_assetgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
