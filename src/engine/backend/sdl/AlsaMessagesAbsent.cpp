#include "engine/backend/sdl/AlsaMessages.h"

#include <cstdlib>
#include <cstring>

// A platform without ALSA (the browser page) has no diagnostics of it to quiet.
namespace engine {

bool alsaDiagnosticsWanted() {
    const char* v = std::getenv("POMUTA_VERBOSE");
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

void quietAlsaDiagnostics() {}

}  // namespace engine
