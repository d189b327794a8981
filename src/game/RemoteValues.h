#pragma once
// The seam for the game's remote tuning values, shaped like the clock's (game/Clock.h). The rules
// read the share boost's "sbc" (a double), "sbt" and "sbi" (ints) through the installed source;
// while none is installed every value is its built-in default and nothing is asked. The program
// installs the bridge's per-frame cached getters at start, so the rules know no host.
//
// Main thread only.

#include <functional>

struct RemoteValueSource {
    /// The value of `key`, or `def` when the source has none.
    std::function<int(const char* key, int def)> getInt;
    std::function<double(const char* key, double def)> getDouble;
};

/// Replaces the source; an empty one (either getter empty) restores the built-in defaults.
void setRemoteValueSource(RemoteValueSource source);
/// The source's answer, or `def` without one.
int getRemoteInt(const char* key, int def);
double getRemoteDouble(const char* key, double def);
