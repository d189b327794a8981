/*
 * Turns command line words into a checked set of options, runs the simulation with them and writes
 * its results as a CSV file, a plot and a text summary. Parsing has no output of its own: it hands
 * back either options to run or a message with an exit code, and balanceMain picks the stream for
 * that message. The run then goes in a fixed order: output folder, tunings, simulation, files. A
 * failure at one step prints one line, returns 1 and skips the steps after it.
 */
#include "BalanceCli.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "app/CliSupport.h"

#include "CsvWriter.h"
#include "PlotWriter.h"
#include "Simulation.h"
#include "SummaryWriter.h"
#include "TuningHost.h"

namespace balance {

namespace {

const char* const kProgram = "pomuta-balance";

const char* const kDescription =
    "pomuta-balance: plays the game's real rules over simulated days with a fixed seed and a\n"
    "chosen player, and writes a CSV time series, a plot and a summary of how the economy goes.";

const char* const kFooter =
    "\n"
    "Outputs (written only when the run succeeds): DIR/balance.csv, DIR/balance.png or .svg and\n"
    "DIR/summary.txt; the summary is printed too. Progress goes to the error stream.\n"
    "The same options give the same files.\n"
    "Exit status: 0 done, 1 failed, 2 a usage error.";

using app::cli::within;

// The host shell's data directory for a run with --tune, removed afterwards.
class HostDataDir {
public:
    // The process id in the name keeps two runs at the same time from sharing a directory. A
    // failed creation is not reported here, since the error code is dropped.
    HostDataDir() {
        path_ = std::filesystem::temp_directory_path() / ("pomuta-balance-" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
    }
    ~HostDataDir() {
        // The error_code overload reports failure without a filesystem exception, which must not
        // leave a destructor. A directory that cannot be removed is left behind silently.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would name the same directory, and the first of the two to be destroyed would delete
    // it under the other.
    HostDataDir(const HostDataDir&) = delete;
    HostDataDir& operator=(const HostDataDir&) = delete;
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Replaces an existing file. The stream is closed before it is tested because buffered bytes may
// reach the disk only then; a test before close could miss a full disk. A failed open shows up in
// the same test, as the stream stays in its failed state.
bool writeFile(const std::filesystem::path& path, const std::string& content, std::string& error) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    if (!file) {
        error = path.string() + ": cannot write";
        return false;
    }
    return true;
}

}  // namespace

ParseOutcome parseBalanceArgs(const std::vector<std::string>& args) {
    CLI::App cli{kDescription, kProgram};
    app::cli::addStandardFlags(cli, std::string(kProgram) + " " POMUTA_VERSION);
    cli.footer(kFooter);
    ParseOutcome outcome;
    BalanceOptions o;
    // An alias, not a copy: options bound to c land in o.config and travel with o into the
    // outcome.
    SimConfig& c = o.config;
    std::string strategy = "greedy";
    std::vector<std::string> tunes;
    // Read as 64 bits so that a number too large for the 32-bit clock still parses and is then
    // refused by the range check, instead of being cut down first. It starts from the
    // configuration's own default.
    int64_t startTime = c.startTime;
    bool neverDriveOff = false;
    bool noAds = false;
    bool noRare = false;
    const auto aboveZero = app::cli::aboveZero();

    cli.add_option("--days", c.days, "Simulated days, above 0 (default 30)")
        ->type_name("D")
        ->check(aboveZero);
    cli.add_option("--strategy", strategy,
                   "greedy: cheapest first (default); value: best production per\n"
                   "price; script: the purchases of --script")
        ->type_name("greedy|value|script")
        ->check(CLI::IsMember({"greedy", "value", "script"}).description(""));
    // The option's handle is kept because its bool value later tells whether the user gave it,
    // which the path alone would not show as clearly.
    auto* scriptOpt = cli.add_option("--script", c.scriptPath, "Purchase script for --strategy script")
                          ->type_name("FILE")
                          ->check(CLI::ExistingFile.description(""));
    cli.add_option("--seed", c.seed, "Seed of the game's random numbers, 0 to 4294967295 (default 1)")
        ->type_name("N")
        ->check(within(int64_t{0}, int64_t{std::numeric_limits<uint32_t>::max()}));
    cli.add_option("--start-time", startTime,
                   "The game's clock at the start, seconds since 1970, 0 to 2147483647 (default "
                   "1700000000)")
        ->type_name("EPOCH")
        ->check(within(int64_t{0}, int64_t{std::numeric_limits<int32_t>::max()}));
    cli.add_option("--sessions-per-day", c.sessionsPerDay,
                   "Sessions in the app per day, 1 to 1440 (default 6)")
        ->type_name("N")
        ->check(within(1, 1440));
    cli.add_option("--session-minutes", c.sessionMinutes,
                   "Length of a session in minutes, above 0 (default 5)")
        ->type_name("M")
        ->check(aboveZero);
    cli.add_option("--awake-hours", c.awakeHours,
                   "The sessions are spread over this many hours of each day, 0.01 to 24 "
                   "(default 16)")
        ->type_name("H")
        ->check(within(0.01, 24.0));
    cli.add_option("--tap-rate", c.tapsPerSecond, "Generator taps per second in the app, 0 to 60 (default 5)")
        ->type_name("R")
        ->check(within(0.0, 60.0));
    cli.add_option("--fps", c.fps, "Simulated frames per second, 1 to 1000 (default 60, the game's)")
        ->type_name("N")
        ->check(within(1, 1000));
    // The handle tells an explicit --drive-off 2 from the default of 2, so that the clash with
    // --no-drive-off is noticed even when the value is the default.
    auto* driveOffOpt = cli.add_option("--drive-off", c.driveOffSeconds,
                                       "Seconds before the player taps a visiting enemy away, 0 to "
                                       "1000000 (default 2)")
                            ->type_name("S")
                            ->check(within(0.0, 1e6));
    cli.add_flag("--no-drive-off", neverDriveOff, "Never tap enemies away (the tutorial then never ends)");
    cli.add_flag("--no-ads", noAds, "Never watch the video ad for a boost");
    cli.add_option("--ad-seconds", c.adSeconds, "Length of a video ad in seconds, 0 to 3600 (default 30)")
        ->type_name("S")
        ->check(within(0.0, 3600.0));
    cli.add_flag("--no-rare", noRare, "Do not tap the rare heroes that taps bring");
    cli.add_option("--sample", c.sampleSeconds, "Seconds in the app between CSV rows, above 0 (default 60)")
        ->type_name("S")
        ->check(aboveZero);
    cli.add_option("--tune", tunes,
                   "Remote value (sbc, sbt or sbi) through the Java host shell; "
                   "repeatable")
        ->type_name("KEY=VALUE");
    cli.add_option("--out", o.outDir,
                   "Folder for balance.csv, the plot and summary.txt (default build/balance)")
        ->type_name("DIR");
    cli.add_option("--plot-format", o.plotFormat, "The plot's format (default png)")
        ->type_name("png|svg")
        ->check(CLI::IsMember({"png", "svg"}).description(""));
    cli.add_flag("-q,--quiet", o.quiet, "No progress on the error stream");

    // Not parsed covers both a request such as help and a real mistake; the exit code, passed on
    // unchanged, tells them apart.
    const app::cli::ParseOutcome parsed = app::cli::parse(cli, args, kProgram);
    if (!parsed.parsed) {
        outcome.exitCode = parsed.exitCode;
        outcome.message = parsed.output;
        return outcome;
    }
    // For rules that span several options and cannot be put on one of them. outcome.run is still
    // false here, so a failed outcome cannot start a run.
    const auto fail = [&](const std::string& why) {
        outcome.exitCode = app::cli::kUsageExit;
        outcome.message = app::cli::usageError(kProgram, why);
        return outcome;
    };

    // IsMember has already limited the word to three values, so the last branch is reached only by
    // "greedy". A new strategy needs an entry in that list and a branch here, or it would silently
    // run as greedy.
    c.strategy = strategy == "value"    ? StrategyKind::BestValue
                 : strategy == "script" ? StrategyKind::Script
                                        : StrategyKind::Greedy;
    if (c.strategy == StrategyKind::Script && !*scriptOpt)
        return fail("--strategy script needs --script FILE");
    if (c.strategy != StrategyKind::Script && *scriptOpt)
        return fail("--script is read only by --strategy script");
    // The narrowing loses nothing, because the option's check stops at the largest int32_t,
    // 2147483647.
    c.startTime = static_cast<int32_t>(startTime);
    // Checked here rather than by CLI11, whose help would name the exclusion on both lines.
    if (neverDriveOff && *driveOffOpt)
        return fail("--drive-off and --no-drive-off exclude each other");
    // A negative delay stands for never. The option accepts only 0 to 1000000, so no typed value
    // can be mistaken for it.
    if (neverDriveOff)
        c.driveOffSeconds = -1.0;
    c.watchAds = !noAds;
    c.collectRareHeroes = !noRare;
    if (o.outDir.empty())
        return fail("--out must not be empty");
    // The first bad entry ends parsing with its own error. Good ones keep the order in which they
    // were typed, repeated keys included.
    for (const std::string& t : tunes) {
        std::pair<std::string, std::string> kv;
        std::string error;
        if (!parseTuning(t, kv, &error))
            return fail(error);
        c.tunings.push_back(kv);
    }
    // Runs last so that it sees the configuration with the strategy, the negated flags and the
    // tunings filled in. An empty string means that it found nothing wrong.
    if (const std::string why = Simulation::validate(c); !why.empty())
        return fail(why);
    outcome.run = true;
    outcome.options = o;
    return outcome;
}

int runBalance(const BalanceOptions& o, std::ostream& out, std::ostream& err) {
    const std::filesystem::path dir(o.outDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // An existing folder is no error for create_directories, so earlier outputs may be there
    // already and get replaced. The second test makes sure that the path really is a directory
    // before a long run starts.
    if (ec || !std::filesystem::is_directory(dir)) {
        err << "pomuta-balance: cannot create the output folder " << dir.string() << ": " << ec.message()
            << "\n";
        return 1;
    }

    // Lives until the function returns, so the directory is there for the tunings and the whole
    // simulation and goes away on the error returns too.
    HostDataDir hostData;
    std::string error;
    if (!applyTunings(o.config.tunings, hostData.str(), &error)) {
        err << "pomuta-balance: " << error << "\n";
        return 1;
    }

    SimResult result;
    try {
        Simulation sim(o.config);
        const bool tty = isatty(STDERR_FILENO) != 0;
        // Starts below every real step, so that the first report, step 0, is shown as well.
        int lastShown = -1;
        const auto started = std::chrono::steady_clock::now();
        const double days = o.config.days;
        result = sim.run([&](double done, const SimResult&) {
            if (o.quiet)
                return;
            // A line per tenth on a log, a live line on a terminal.
            const int step = tty ? static_cast<int>(done * 100) : static_cast<int>(done * 10);
            if (step == lastShown)
                return;
            lastShown = step;
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            char line[128];
            std::snprintf(line, sizeof line, "pomuta-balance: day %.0f of %g simulated (%3.0f %%, %.1f s)",
                          std::floor(done * days), days, done * 100.0, elapsed);
            // On a terminal the carriage return overwrites the previous line and the newline comes
            // only once done reaches 1, so the finished line stays. The width of 3 for the
            // percentage keeps that field from shifting. Without a terminal each report is a line
            // of its own.
            err << (tty ? "\r" : "") << line << (tty && done < 1.0 ? "" : "\n") << std::flush;
        });
    } catch (const std::exception& e) {
        // Covers the construction of the simulation as well as the run. No output file has been
        // opened yet, so results of an earlier run stay as they were.
        err << "pomuta-balance: " << e.what() << "\n";
        return 1;
    }

    // The CSV and the summary are built in memory first, so the disk is touched only once the
    // results exist.
    std::ostringstream csv;
    writeCsv(csv, result);
    const std::string summary = formatSummary(result);
    const auto csvPath = dir / "balance.csv";
    // The extension is more than a name: writePlot picks the format by a path ending in ".svg". An
    // --plot-format of svg gives balance.svg and so a vector plot.
    const auto plotPath = dir / ("balance." + o.plotFormat);
    const auto summaryPath = dir / "summary.txt";
    // The order is plot, CSV, summary, and the first failure stops the chain. Files written before
    // it remain; a failed CSV, for example, leaves the new plot in place.
    if (!writePlot(plotPath.string(), result, &error) || !writeFile(csvPath, csv.str(), error) ||
        !writeFile(summaryPath, summary, error)) {
        err << "pomuta-balance: " << error << "\n";
        return 1;
    }
    out << summary << "\nWrote " << csvPath.string() << ", " << plotPath.string() << " and "
        << summaryPath.string() << "\n";
    return 0;
}

int balanceMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ParseOutcome parsed = parseBalanceArgs(args);
    // Help and other requests with exit code 0 go to the normal output, so they can be piped;
    // errors go to the error stream.
    if (!parsed.run) {
        (parsed.exitCode == 0 ? out : err) << parsed.message << "\n";
        return parsed.exitCode;
    }
    return runBalance(parsed.options, out, err);
}

}  // namespace balance
