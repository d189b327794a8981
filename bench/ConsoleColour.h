#pragma once
// The console reporter of the benchmark programs that bring their own: colours only when standard
// output is a terminal (and NO_COLOR is unset), so a log sent to a file or a pipe is plain text.
// Google Benchmark's own default reporter already decides so; a ConsoleReporter made by hand
// would colour always.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

namespace bench {

inline benchmark::ConsoleReporter::OutputOptions consoleOptions() {
    const char* noColour = std::getenv("NO_COLOR");
    const bool colour = isatty(STDOUT_FILENO) != 0 && (noColour == nullptr || noColour[0] == '\0');
    return colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

}  // namespace bench
