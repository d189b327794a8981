/*
 * Sends each line to the installed sink or to stderr, with one mutex guarding the sink, the set of
 * seen keys and the output itself. The detail and once-only variants decide under that mutex, then
 * pass on to log().
 */
#include "engine/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace engine {

namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    std::unordered_set<std::string> seen;
};

LogState& state() {
    static LogState s;
    return s;
}

constexpr size_t kQuotedMax = 48;

}  // namespace

void log(const std::string& message) {
    LogState& s = state();
    // The sink runs with this lock held, so a sink must not call back into the log.
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(message);
    } else {
        std::fprintf(stderr, "pomuta: %s\n", message.c_str());
    }
}

void logDetail(const std::string& message) {
    {
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.sink && !verboseLogging())
            return;
    }
    log(message);
}

bool verboseLogging() {
    const char* v = std::getenv("POMUTA_VERBOSE");
    return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

bool logOnce(const std::string& key, const std::string& message) {
    {
        // The inner scope frees the mutex before log() locks it again; std::mutex is not
        // recursive.
        LogState& s = state();
        std::lock_guard lock(s.mutex);
        if (!s.seen.insert(key).second)
            return false;
    }
    log(message);
    return true;
}

void setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

std::string quoteForLog(std::string_view value) {
    if (value.size() <= kQuotedMax)
        return "\"" + std::string(value) + "\"";
    // Cut on a character boundary so the line stays valid UTF-8.
    size_t cut = kQuotedMax;
    // value[cut] is the first byte dropped. If a three-byte character starts at byte 47, byte 48
    // is a continuation, so the cut moves back to 47.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return "\"" + std::string(value.substr(0, cut)) + "...\" (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace engine
