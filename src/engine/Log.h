#pragma once
// Diagnostics of the engine layer: one line per message on stderr, and a once-per-key variant for
// faults that would otherwise repeat every frame (a missing image, a missing sound). Main thread.

#include <string>

namespace engine {

void log(const std::string& message);
/// Logs the message only the first time this key is seen in the process; true when it logged.
bool logOnce(const std::string& key, const std::string& message);

}  // namespace engine
