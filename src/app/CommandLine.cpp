/*
 * Checks a command line in two stages. CLI11 first handles syntax, value ranges and existing files
 * while it writes into local variables; then hand-written rules refuse combinations that do not
 * fit together, such as --scale with a save command. The mode is settled among those rules, and
 * the later ones depend on it. Only a command line that passes everything has its options
 * returned; a refusal returns text and an exit code instead.
 */
#include "app/CommandLine.h"

#include <limits>

#include "app/CliSupport.h"

namespace app {

namespace {

const char* const kDescription =
    "ぽむた: grow a crowd of heroes.\n"
    "Without options the game opens in a window. Mouse = touch, the wheel and PageUp/PageDown,\n"
    "Up/Down, Home/End scroll, Esc = back, M = music on/off, E = sound effects on/off,\n"
    "F12 = screenshot (into the pictures folder, else the data folder).";

const char* const kFooter =
    "\n"
    "Saved games (the options may come before or after the command):\n"
    "  pomuta save export FILE     copy the saved game to FILE (a file, never standard output)\n"
    "  pomuta save import FILE     replace the saved game by the one in FILE; the previous save\n"
    "                              is kept beside it\n"
    "\n"
    "Files:\n"
    "  data folder    --data-dir, else $POMUTA_DATA_DIR, else $XDG_DATA_HOME/pomuta, else\n"
    "                 ~/.local/share/pomuta: the save (save.sqlite3) and the host shell's log\n"
    "  settings       $XDG_CONFIG_HOME/pomuta/settings.ini, else ~/.config/pomuta/settings.ini:\n"
    "                 the window's size and place and the mute switches\n"
    "  resources      --assets, else $POMUTA_ASSETS_DIR, else assets/ beside the program, else\n"
    "                 ../share/pomuta/assets from it; the host jar likewise ($POMUTA_HOST_JAR)\n"
    "\n"
    "POMUTA_VERBOSE=1 shows the start-up details and the sound system's own diagnostics (a\n"
    "normal start says nothing on stderr).\n"
    "Exit status: 0 done, 1 failed, 2 a usage error.";

using cli::within;

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CLI::App cli{kDescription, "pomuta"};
    // POMUTA_VERSION has to be a string literal, since it is joined to the text at compile time.
    // The local variable cli does not hide the namespace: before :: only namespaces and types are
    // looked up.
    cli::addStandardFlags(cli, "pomuta " POMUTA_VERSION);
    cli.footer(kFooter);
    cli.require_subcommand(0, 1);

    ProgramOptions o;
    // These receive what CLI11 parses. Their starting values do not tell whether an option was
    // given, so the option pointers are asked for that later.
    bool headless = false;
    std::string hostName = "jvm";
    double scale = 0.0;
    int64_t startTime = 0;
    uint32_t seed = 0;
    std::string dataDir, assetsDir, hostJar;

    auto* scaleOpt = cli.add_option("--scale", scale,
                                    "Window size as a share of 640 x 1136 pixels, 0.1 to 8 (default: fit "
                                    "the screen)")
                         ->type_name("S")
                         ->check(within(0.1, 8.0));
    cli.add_flag("--headless", headless, "No window: run --script offscreen as fast as possible");
    auto* scriptOpt = cli.add_option("--script", o.scriptPath, "Script for the headless driver")
                          ->type_name("FILE")
                          ->check(CLI::ExistingFile.description(""));
    auto* dataOpt = cli.add_option("--data-dir", dataDir, "Folder of the save and the host log (see Files)")
                        ->type_name("DIR");
    auto* assetsOpt = cli.add_option("--assets", assetsDir, "Folder of the game's pictures, sounds and font")
                          ->type_name("DIR")
                          ->check(CLI::ExistingDirectory.description(""));
    // The range is checked on the text as int64_t, before the value reaches the uint32_t:
    // 4294967296 is refused as out of range instead of failing the conversion, and -1 never wraps.
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the game's random numbers, 0 to 4294967295")
                        ->type_name("N")
                        ->check(within(int64_t{0}, int64_t{std::numeric_limits<uint32_t>::max()}));
    // Held in 64 bits while the limit is that of int32_t, so the narrowing below loses nothing:
    // 2147483647 passes, 2147483648 is refused here.
    auto* startOpt = cli.add_option("--start-time", startTime,
                                    "Seconds since 1970 at which the game's clock starts, 0 to 2147483647 "
                                    "(default: now)")
                         ->type_name("EPOCH")
                         ->check(within(int64_t{0}, int64_t{std::numeric_limits<int32_t>::max()}));
    cli.add_option("--host", hostName, "jvm: start the Java host shell (default); none: play without one")
        ->type_name("jvm|none")
        ->check(CLI::IsMember({"jvm", "none"}).description(""));
    auto* jarOpt = cli.add_option("--host-jar", hostJar,
                                  "The host shell's jar (default: pomuta-host.jar, "
                                  "found as the resources are)")
                       ->type_name("FILE")
                       ->check(CLI::ExistingFile.description(""));

    int quitAfter = 0;
    auto* quitOpt = cli.add_option("--quit-after-frames", quitAfter,
                                   "Close the window after N frames, 1 to 1000000, and print the start-up "
                                   "time and memory (benchmarks)")
                        ->type_name("N")
                        ->check(within(1, 1000000));

    auto* save = cli.add_subcommand("save", "Copy the saved game to or from a file (see below)");
    save->require_subcommand(1, 1);
    std::string exportFile, importFile;
    auto* exp = save->add_subcommand("export", "Write the saved game to FILE");
    exp->add_option("FILE", exportFile, "File to write")->required();
    auto* imp = save->add_subcommand("import", "Replace the saved game by the one in FILE");
    imp->add_option("FILE", importFile, "File to read")->required();
    // Options after the operand ("save export FILE --data-dir D") belong to the program.
    for (CLI::App* sub : {save, exp, imp})
        sub->fallthrough();

    CommandLineResult result;
    // Fills the shared result by reference and returns a copy, so a rule below can refuse with a
    // single return statement.
    auto fail = [&](const std::string& message) {
        result.options.reset();
        result.exitCode = cli::kUsageExit;
        result.output = cli::usageError("pomuta", message);
        return result;
    };
    const cli::ParseOutcome parsed = cli::parse(cli, args, "pomuta");
    if (!parsed.parsed) {
        // A bare "save" fails in CLI11 for want of a subcommand; this names the two choices
        // instead. Help has exit code 0 and so keeps its own text, and a fault after export or
        // import keeps CLI11's more exact message.
        if (parsed.exitCode != 0 && save->parsed() && !exp->parsed() && !imp->parsed())
            return fail("save needs 'export FILE' or 'import FILE'");
        result.exitCode = parsed.exitCode;
        result.output = parsed.output;
        return result;
    }

    if (exp->parsed() || imp->parsed()) {
        const std::string& file = exp->parsed() ? exportFile : importFile;
        const char* verb = exp->parsed() ? "export" : "import";
        // "-" would be standard output or input elsewhere; a save is a database file, so it takes
        // a real file name rather than a file that happens to be called "-".
        if (file == "-")
            return fail(std::string{"save "} + verb + " takes a file name, not '-' (standard " +
                        (exp->parsed() ? "output" : "input") + " is not supported)");
        if (file.empty())
            return fail(std::string{"save "} + verb + " needs a file name");
        if (headless || *scriptOpt)
            return fail(std::string{"save "} + verb + " runs no game: --headless and --script do not apply");
        // A CLI11 validator answers with an empty string when it is satisfied. Export has no such
        // test, as its target need not exist yet.
        if (imp->parsed() && !CLI::ExistingFile(file).empty())
            return fail("save import: there is no file " + file);
        o.mode = exp->parsed() ? ProgramMode::SaveExport : ProgramMode::SaveImport;
        o.saveFile = file;
    } else if (headless) {
        if (!*scriptOpt)
            return fail("--headless needs --script FILE: there is no player to take the turns");
        o.mode = ProgramMode::Script;
    } else if (*scriptOpt) {
        return fail("--script runs only with --headless");
    }
    // Play is still set only if neither a save command nor --headless was given, so this one test
    // covers both: "save export f --scale 2" is refused here.
    if (o.mode != ProgramMode::Play && *scaleOpt)
        return fail("--scale applies only to the window");
    if (o.mode != ProgramMode::Play && *quitOpt)
        return fail("--quit-after-frames applies only to the window");

    if (*dataOpt) {
        // Unlike the other two paths, this one has no CLI11 existence check that would refuse an
        // empty value.
        if (dataDir.empty())
            return fail("--data-dir must not be empty");
        o.dataDir = dataDir;
    }
    if (*assetsOpt)
        o.assetsDir = assetsDir;
    if (*jarOpt)
        o.hostJar = hostJar;
    // Testing the option rather than the number keeps --seed 0 apart from no seed at all, which
    // leaves the optional empty.
    if (*seedOpt)
        o.seed = seed;
    if (*startOpt)
        o.startTime = static_cast<int32_t>(startTime);
    if (*scaleOpt)
        o.scale = scale;
    if (*quitOpt)
        o.quitAfterFrames = quitAfter;
    // IsMember let only jvm and none through, so whatever is not none is jvm, given or by default.
    o.host = hostName == "none" ? HostMode::None : HostMode::Jvm;
    // The options are handed over as the last step, so each earlier return leaves the caller
    // nothing to run.
    result.options = o;
    return result;
}

CommandLineResult parseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // A negative argc would turn into a huge size_t; it reserves nothing here, and the loop then
    // adds nothing.
    args.reserve(static_cast<size_t>(argc > 0 ? argc : 0));
    for (int i = 0; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

}  // namespace app
