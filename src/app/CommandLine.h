#pragma once
// The program's command line: what the user asked for, checked before anything starts. Parsing
// never prints or exits; the caller shows `output` and leaves with `exitCode` when there are no
// options to run with (help, a bad option).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class HostMode { Jvm, None };

enum class ProgramMode {
    Play,        ///< the window
    Script,      ///< --headless --script FILE
    SaveExport,  ///< save export FILE
    SaveImport,  ///< save import FILE
};

struct ProgramOptions {
    ProgramMode mode = ProgramMode::Play;
    std::string scriptPath;
    std::string saveFile;
    std::optional<std::string> dataDir;
    std::optional<std::string> assetsDir;
    std::optional<std::string> hostJar;
    std::optional<uint32_t> seed;
    /// Seconds since the epoch at which the game's clock starts.
    std::optional<int32_t> startTime;
    HostMode host = HostMode::Jvm;
    /// Window size as a share of the design size (1 = 640 x 1136 pixels); unset fits the screen.
    std::optional<double> scale;
    /// Window only: close the window after this many frames and report the start-up (for
    /// benchmarks and smoke runs).
    std::optional<int> quitAfterFrames;
};

struct CommandLineResult {
    std::optional<ProgramOptions> options;  ///< empty: nothing to run, show `output`
    int exitCode = 0;
    std::string output;  ///< help text or the error message
};

CommandLineResult parseCommandLine(const std::vector<std::string>& args);
CommandLineResult parseCommandLine(int argc, const char* const* argv);

}  // namespace app
