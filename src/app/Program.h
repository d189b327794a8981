#pragma once
// The program after its command line: sets up the data directory, seed and clock, the backend,
// the Director and the host shell, then runs the window, the script driver or a save transfer.
// Returns the process exit code. Main thread only; called once.

#include "app/CommandLine.h"

namespace app {

int runProgram(const ProgramOptions& options);

}  // namespace app
