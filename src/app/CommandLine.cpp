#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <limits>

namespace app {

namespace {

const char* const kDescription =
    "ぽむた: grow a crowd of heroes.\n"
    "Without options the game opens in a window. Mouse = touch, Escape = back, M = music on/off,\n"
    "E = sound effects on/off, F12 = screenshot into the data folder.";

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CLI::App cli{kDescription, args.empty() ? "pomuta" : args.front()};
    cli.set_help_flag("-h,--help", "Show this help and exit");
    cli.require_subcommand(0, 1);
    cli.footer(
        "In the window: mouse = touch, wheel and PageUp/PageDown/Up/Down/Home/End scroll, Esc = back, "
        "M = music on/off, E = effects on/off, F12 = screenshot (into the pictures folder).");

    ProgramOptions o;
    bool headless = false;
    std::string hostName = "jvm";
    double scale = 0.0;
    int64_t startTime = 0;
    uint32_t seed = 0;
    std::string dataDir, assetsDir, hostJar;

    auto* scaleOpt =
        cli.add_option("--scale", scale, "Window size relative to 640 x 1136 (default: fit the screen)")
            ->check(CLI::Range(0.1, 8.0));
    cli.add_flag("--headless", headless, "No window: run --script offscreen as fast as possible");
    auto* scriptOpt =
        cli.add_option("--script", o.scriptPath, "Script for the headless driver")->check(CLI::ExistingFile);
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "Where the save and the host log live");
    auto* assetsOpt = cli.add_option("--assets", assetsDir,
                                     "Folder of the game's resources (default: assets/ beside the program)")
                          ->check(CLI::ExistingDirectory);
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the game's random numbers");
    auto* startOpt = cli.add_option("--start-time", startTime,
                                    "Seconds since 1970 at which the game's clock starts (default: now)")
                         ->check(CLI::Range(int64_t{0}, int64_t{std::numeric_limits<int32_t>::max()}));
    cli.add_option("--host", hostName, "jvm: start the Java host shell; none: play without one")
        ->check(CLI::IsMember({"jvm", "none"}));
    auto* jarOpt = cli.add_option("--host-jar", hostJar,
                                  "The host shell's jar (default: pomuta-host.jar beside the program)")
                       ->check(CLI::ExistingFile);

    int quitAfter = 0;
    auto* quitOpt =
        cli.add_option("--quit-after-frames", quitAfter,
                       "Close the window after N frames and print the start-up time and memory (benchmarks)")
            ->check(CLI::Range(1, 1000000));

    auto* save = cli.add_subcommand("save", "Copy the saved game to or from a file");
    save->require_subcommand(1, 1);
    std::string exportFile, importFile;
    auto* exp = save->add_subcommand("export", "Write the saved game to FILE");
    exp->add_option("FILE", exportFile, "File to write")->required();
    auto* imp = save->add_subcommand("import", "Replace the saved game by the one in FILE");
    imp->add_option("FILE", importFile, "File to read")->required()->check(CLI::ExistingFile);

    // CLI11 wants the arguments without the program name, last first.
    std::vector<std::string> rest(args.rbegin(), args.rend());
    if (!rest.empty())
        rest.pop_back();

    CommandLineResult result;
    try {
        cli.parse(rest);
    } catch (const CLI::CallForHelp&) {
        result.output = cli.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = e.get_exit_code() ? e.get_exit_code() : 2;
        std::string what = e.what();
        if (save->parsed() && !exp->parsed() && !imp->parsed())
            what = "save needs 'export FILE' or 'import FILE'";
        result.output = "pomuta: " + what + "\nRun 'pomuta --help' for the options.";
        return result;
    }

    auto fail = [&](const std::string& message) {
        result.exitCode = 2;
        result.output = "pomuta: " + message + "\nRun 'pomuta --help' for the options.";
        return result;
    };

    if (exp->parsed()) {
        o.mode = ProgramMode::SaveExport;
        o.saveFile = exportFile;
    } else if (imp->parsed()) {
        o.mode = ProgramMode::SaveImport;
        o.saveFile = importFile;
    } else if (headless) {
        if (!*scriptOpt)
            return fail("--headless needs --script FILE: there is no player to take the turns");
        o.mode = ProgramMode::Script;
    } else if (*scriptOpt) {
        return fail("--script runs only with --headless");
    }
    if (o.mode != ProgramMode::Play && *scaleOpt)
        return fail("--scale applies only to the window");
    if (o.mode != ProgramMode::Play && *quitOpt)
        return fail("--quit-after-frames applies only to the window");

    if (*dataOpt) {
        if (dataDir.empty())
            return fail("--data-dir must not be empty");
        o.dataDir = dataDir;
    }
    if (*assetsOpt)
        o.assetsDir = assetsDir;
    if (*jarOpt)
        o.hostJar = hostJar;
    if (*seedOpt)
        o.seed = seed;
    if (*startOpt)
        o.startTime = static_cast<int32_t>(startTime);
    if (*scaleOpt)
        o.scale = scale;
    if (*quitOpt)
        o.quitAfterFrames = quitAfter;
    o.host = hostName == "none" ? HostMode::None : HostMode::Jvm;
    result.options = o;
    return result;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    args.reserve(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

}  // namespace app
