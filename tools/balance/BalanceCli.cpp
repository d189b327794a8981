#include "BalanceCli.h"

#include <unistd.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "CsvWriter.h"
#include "PlotWriter.h"
#include "Simulation.h"
#include "SummaryWriter.h"
#include "TuningHost.h"

namespace balance {

namespace {

const char* const kDescription =
    "pomuta-balance: plays the game's real rules over simulated days with a fixed seed and a\n"
    "chosen player, and writes a CSV time series, a plot and a summary of how the economy goes.";

constexpr const char* kUsageHint = "\nRun 'pomuta-balance --help' for the options.";

// CLI11's own positive check names the largest double, all 309 digits, as its upper bound.
const CLI::Validator kAboveZero(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (end == text.c_str() || *end != '\0' || !std::isfinite(v) || v <= 0.0)
            return "must be a number above 0, not \"" + text + "\"";
        return {};
    },
    "POSITIVE");

// The host shell's data directory for a run with --tune, removed afterwards.
class HostDataDir {
public:
    HostDataDir() {
        path_ = std::filesystem::temp_directory_path() / ("pomuta-balance-" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
    }
    ~HostDataDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    HostDataDir(const HostDataDir&) = delete;
    HostDataDir& operator=(const HostDataDir&) = delete;
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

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
    CLI::App cli{kDescription, args.empty() ? "pomuta-balance" : args.front()};
    cli.set_help_flag("-h,--help", "Show this help and exit");
    ParseOutcome outcome;
    BalanceOptions o;
    SimConfig& c = o.config;
    std::string strategy = "greedy";
    std::vector<std::string> tunes;
    int64_t startTime = c.startTime;
    bool neverDriveOff = false;
    bool noAds = false;
    bool noRare = false;

    cli.add_option("--days", c.days, "Simulated days (default 30)")->check(kAboveZero);
    cli.add_option("--strategy", strategy,
                   "greedy: cheapest first; value: best production per price; "
                   "script: the purchases of --script")
        ->check(CLI::IsMember({"greedy", "value", "script"}));
    auto* scriptOpt = cli.add_option("--script", c.scriptPath, "Purchase script for --strategy script")
                          ->check(CLI::ExistingFile);
    cli.add_option("--seed", c.seed, "Seed of the game's random numbers (default 1)");
    cli.add_option("--start-time", startTime, "The game's clock at the start, seconds since 1970")
        ->check(CLI::Range(int64_t{0}, int64_t{std::numeric_limits<int32_t>::max()}));
    cli.add_option("--sessions-per-day", c.sessionsPerDay, "Sessions in the app per day (default 6)")
        ->check(CLI::Range(1, 1440));
    cli.add_option("--session-minutes", c.sessionMinutes, "Length of a session (default 5)")
        ->check(kAboveZero);
    cli.add_option("--awake-hours", c.awakeHours,
                   "The sessions are spread over this many hours of each day "
                   "(default 16)")
        ->check(CLI::Range(0.01, 24.0));
    cli.add_option("--tap-rate", c.tapsPerSecond, "Generator taps per second in the app (default 5)")
        ->check(CLI::Range(0.0, 60.0));
    cli.add_option("--fps", c.fps, "Simulated frames per second (default 60, the game's)")
        ->check(CLI::Range(1, 1000));
    auto* driveOffOpt = cli.add_option("--drive-off", c.driveOffSeconds,
                                       "Seconds before the player taps a visiting enemy away "
                                       "(default 2)")
                            ->check(CLI::Range(0.0, 1e6));
    cli.add_flag("--no-drive-off", neverDriveOff, "Never tap enemies away (the tutorial then never ends)")
        ->excludes(driveOffOpt);
    cli.add_flag("--no-ads", noAds, "Never watch the video ad for a boost");
    cli.add_option("--ad-seconds", c.adSeconds, "Length of a video ad (default 30)")
        ->check(CLI::Range(0.0, 3600.0));
    cli.add_flag("--no-rare", noRare, "Do not tap the rare heroes that taps bring");
    cli.add_option("--sample", c.sampleSeconds, "Seconds in the app between CSV rows (default 60)")
        ->check(kAboveZero);
    cli.add_option("--tune", tunes,
                   "Remote value KEY=VALUE (sbc, sbt, sbi) through the Java host shell; "
                   "repeatable");
    cli.add_option("--out", o.outDir,
                   "Folder for balance.csv, the plot and summary.txt (default build/balance)");
    cli.add_option("--plot-format", o.plotFormat, "png or svg (default png)")
        ->check(CLI::IsMember({"png", "svg"}));
    cli.add_flag("-q,--quiet", o.quiet, "No progress on the error stream");

    std::vector<std::string> rest(args.rbegin(), args.rend());
    if (!rest.empty())
        rest.pop_back();
    try {
        cli.parse(rest);
    } catch (const CLI::CallForHelp&) {
        outcome.message = cli.help();
        return outcome;
    } catch (const CLI::ParseError& e) {
        outcome.exitCode = e.get_exit_code() ? e.get_exit_code() : 2;
        outcome.message = std::string("pomuta-balance: ") + e.what() + kUsageHint;
        return outcome;
    }
    const auto fail = [&](const std::string& why) {
        outcome.exitCode = 2;
        outcome.message = "pomuta-balance: " + why + kUsageHint;
        return outcome;
    };

    c.strategy = strategy == "value"    ? StrategyKind::BestValue
                 : strategy == "script" ? StrategyKind::Script
                                        : StrategyKind::Greedy;
    if (c.strategy == StrategyKind::Script && !*scriptOpt)
        return fail("--strategy script needs --script FILE");
    if (c.strategy != StrategyKind::Script && *scriptOpt)
        return fail("--script is read only by --strategy script");
    c.startTime = static_cast<int32_t>(startTime);
    if (neverDriveOff)
        c.driveOffSeconds = -1.0;
    c.watchAds = !noAds;
    c.collectRareHeroes = !noRare;
    if (o.outDir.empty())
        return fail("--out must not be empty");
    for (const std::string& t : tunes) {
        std::pair<std::string, std::string> kv;
        std::string error;
        if (!parseTuning(t, kv, &error))
            return fail(error);
        c.tunings.push_back(kv);
    }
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
    if (ec || !std::filesystem::is_directory(dir)) {
        err << "pomuta-balance: cannot create the output folder " << dir.string() << ": " << ec.message()
            << "\n";
        return 1;
    }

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
            err << (tty ? "\r" : "") << line << (tty && done < 1.0 ? "" : "\n") << std::flush;
        });
    } catch (const std::exception& e) {
        err << "pomuta-balance: " << e.what() << "\n";
        return 1;
    }

    std::ostringstream csv;
    writeCsv(csv, result);
    const std::string summary = formatSummary(result);
    const auto csvPath = dir / "balance.csv";
    const auto plotPath = dir / ("balance." + o.plotFormat);
    const auto summaryPath = dir / "summary.txt";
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
    if (!parsed.run) {
        (parsed.exitCode == 0 ? out : err) << parsed.message << "\n";
        return parsed.exitCode;
    }
    return runBalance(parsed.options, out, err);
}

}  // namespace balance
