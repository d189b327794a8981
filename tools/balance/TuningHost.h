#pragma once
// Remote tuning values for a balance run, through the real path: the desktop host shell is
// started in an embedded JVM with a data directory of its own, and each value is handed to it as
// "tuning.KEY", so the game's every read goes through Native_Get...Pronounce as on a phone.
// Without tuning values no JVM is started and the game reads its built-in defaults.
//
// Only the keys that change the economy are accepted: "sbc" (a number), "sbt" and "sbi" (whole
// seconds). Process-wide (there is one JVM per process); main thread only.

#include <string>
#include <utility>
#include <vector>

namespace balance {

/// Checks a KEY=VALUE argument; false with the reason in `error`.
bool parseTuning(const std::string& argument, std::pair<std::string, std::string>& out, std::string* error);

/// Starts the host shell (once) and sets every value. False with the reason in `error` when no
/// JVM can start or the host refuses a value. `dataDir` is handed to the host as DATA_DIR.
bool applyTunings(const std::vector<std::pair<std::string, std::string>>& tunings, const std::string& dataDir,
                  std::string* error);

}  // namespace balance
