#include "app/Program.h"

#include <cstdio>

namespace app {

int runProgram(const ProgramOptions& options) {
    std::fprintf(stderr, "pomuta: not ready yet\n");
    return 1;
}

}  // namespace app
