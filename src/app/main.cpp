// The pomuta program: parse the command line, then hand over to the program.
#include "app/CommandLine.h"
#include "app/Program.h"

#include <cstdio>

int main(int argc, char** argv) {
    app::CommandLineResult parsed = app::parseCommandLine(argc, argv);
    if (!parsed.options) {
        std::fputs(parsed.output.c_str(), parsed.exitCode == 0 ? stdout : stderr);
        std::fputc('\n', parsed.exitCode == 0 ? stdout : stderr);
        return parsed.exitCode;
    }
    app::runProgram(*parsed.options);
}
