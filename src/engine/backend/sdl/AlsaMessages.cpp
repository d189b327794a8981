#include "engine/backend/sdl/AlsaMessages.h"

#include <alsa/asoundlib.h>

#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool alsaDiagnosticsWanted() {
    const char* v = std::getenv("POMUTA_VERBOSE");
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

void quietAlsaDiagnostics() {
    snd_lib_error_set_handler(alsaDiagnosticsWanted() ? nullptr : &dropAlsaMessage);
}

}  // namespace engine
