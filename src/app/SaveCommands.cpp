#include "app/SaveCommands.h"

#include <cstdio>

#if __has_include("persistence/SaveTransfer.h")
#include "persistence/SaveTransfer.h"
#define POMUTA_HAS_SAVE_TRANSFER 1
#endif

namespace app {

#ifdef POMUTA_HAS_SAVE_TRANSFER
int exportSaveCommand(const std::string& file) {
    std::string error;
    if (!exportSave(file, &error)) {
        std::fprintf(stderr, "pomuta: save export failed: %s\n", error.c_str());
        return 1;
    }
    std::printf("pomuta: saved game written to %s\n", file.c_str());
    return 0;
}

int importSaveCommand(const std::string& file) {
    std::string error;
    if (!importSave(file, &error)) {
        std::fprintf(stderr, "pomuta: save import failed, the current save is unchanged: %s\n", error.c_str());
        return 1;
    }
    std::printf("pomuta: saved game replaced by %s\n", file.c_str());
    return 0;
}
#else
namespace {
int unavailable() {
    std::fprintf(stderr, "pomuta: this build cannot copy saves yet (no save transfer in the persistence layer)\n");
    return 1;
}
}  // namespace
int exportSaveCommand(const std::string&) { return unavailable(); }
int importSaveCommand(const std::string&) { return unavailable(); }
#endif

}  // namespace app
