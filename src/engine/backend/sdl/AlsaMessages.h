#pragma once
// ALSA's own diagnostics. SDL's ALSA driver goes through the process's libasound, which prints a
// dozen "ALSA lib ..." lines on standard error whenever there is no sound card: noise for the
// player, since the audio code already says in one line that the game plays without sound.
// Main thread; before the audio device opens.

namespace engine {

/// Drops ALSA's diagnostics unless POMUTA_VERBOSE is set (and not "0"), which keeps ALSA's own
/// printing for finding a sound problem. Idempotent.
void quietAlsaDiagnostics();

/// Whether POMUTA_VERBOSE asks for the diagnostics.
bool alsaDiagnosticsWanted();

}  // namespace engine
