#pragma once
// The program after its command line: sets up the data directory, the backend, the Director, the
// host shell, the clock and the seed, then runs the window, the script driver or a save transfer.
// It ends the process itself, as a phone's system ends an app: nothing runs after it and nothing
// is saved on the way out unless the game went to the background first. Main thread; once.

#include "app/CommandLine.h"

namespace app {

[[noreturn]] void runProgram(const ProgramOptions& options);

}  // namespace app
