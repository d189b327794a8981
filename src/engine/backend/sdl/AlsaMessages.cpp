/*
 * Installs an empty handler for ALSA's error messages, or puts the library's default back when
 * verbose logging is on.
 */
#include "engine/backend/sdl/AlsaMessages.h"

#include <alsa/asoundlib.h>

#include "engine/Log.h"

namespace engine {

namespace {

extern "C" void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool alsaDiagnosticsWanted() {
    return verboseLogging();
}

void quietAlsaDiagnostics() {
    // A null handler makes ALSA restore its own printing.
    snd_lib_error_set_handler(alsaDiagnosticsWanted() ? nullptr : &dropAlsaMessage);
}

}  // namespace engine
