#pragma once
// The command line of pomuta-balance: parses the options into a run, plays it with progress on
// the error stream, and writes DIR/balance.csv, DIR/balance.png (or .svg) and DIR/summary.txt.
// Errors (bad arguments, an unreadable script, no JVM for --tune, an unwritable folder) are one
// clear line on the error stream and a non-zero exit code; the outputs are written only after
// the run has succeeded.

#include <ostream>
#include <string>
#include <vector>

#include "SimConfig.h"

namespace balance {

struct BalanceOptions {
    SimConfig config;
    std::string outDir = "build/balance";
    std::string plotFormat = "png";
    bool quiet = false;
};

struct ParseOutcome {
    bool run = false;  // false: exit with exitCode after printing message
    int exitCode = 0;
    std::string message;  // help text, or the error
    BalanceOptions options;
};

/// args[0] is the program name.
ParseOutcome parseBalanceArgs(const std::vector<std::string>& args);

/// Plays the run and writes the outputs; the exit code.
int runBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err);

/// Both of the above: what main() does.
int balanceMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace balance
