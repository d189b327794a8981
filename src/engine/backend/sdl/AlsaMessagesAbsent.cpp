#include "engine/backend/sdl/AlsaMessages.h"

#include "engine/Log.h"

// A platform without ALSA (the browser page) has no diagnostics of it to quiet.
namespace engine {

bool alsaDiagnosticsWanted() {
    return verboseLogging();
}

void quietAlsaDiagnostics() {}

}  // namespace engine
