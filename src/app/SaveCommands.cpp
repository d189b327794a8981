/*
 * Runs a save transfer for the command line: failure prints the reason to stderr and gives exit
 * code 1, success prints to stdout and gives 0.
 */
#include "app/SaveCommands.h"

#include <cstdio>

#include "engine/FileUtils.h"
#include "persistence/SaveTransfer.h"

namespace app {

// The success line names the data folder too, so the player sees which save was taken.
int exportSaveCommand(const std::string& file) {
    std::string error;
    if (!exportSave(file, &error)) {
        std::fprintf(stderr, "pomuta: save export failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("pomuta: the saved game of %s is written to %s\n",
                engine::FileUtils::getInstance()->getWritablePath().c_str(), file.c_str());
    return 0;
}

int importSaveCommand(const std::string& file) {
    std::string error, keptAside;
    if (!importSave(file, &error, &keptAside)) {
        std::fprintf(stderr, "pomuta: save import failed, the current save is unchanged: %s\n",
                     error.c_str());
        return 1;
    }
    // Where the previous save went, the store itself tells (once).
    std::printf("pomuta: the saved game is now the one from %s\n", file.c_str());
    return 0;
}

}  // namespace app
