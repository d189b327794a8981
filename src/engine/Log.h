#pragma once
// The one log of the program: engine, store and app messages, one line each. By default a line
// goes to stderr as "pomuta: ..." (detail lines only when asked for); a sink set by setLogSink() takes every
// line instead (tests capture them). A once-per-key variant serves faults that would otherwise repeat every
// frame (a missing image, a missing sound). Any thread; the sink is called under a lock, one line at a time.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

void log(const std::string& message);
/// A line on what went as expected (the renderer in use, the host started): it goes to the sink
/// when one is set, and to stderr only when verboseLogging(). A normal start says nothing;
/// warnings and errors use log().
void logDetail(const std::string& message);
/// POMUTA_VERBOSE is set and not "0": detail lines and the libraries' own diagnostics are shown.
bool verboseLogging();
/// Logs the message only the first time this key is seen in the process; true when it logged.
bool logOnce(const std::string& key, const std::string& message);

using LogSink = std::function<void(std::string_view)>;
/// Replaces where lines go; an empty function restores stderr.
void setLogSink(LogSink sink);

/// `value` for a log line: quoted, and cut to a few dozen characters with its full length named,
/// so a huge stored value cannot make a huge line.
std::string quoteForLog(std::string_view value);

}  // namespace engine
