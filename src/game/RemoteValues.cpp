/*
 * Answers tuning lookups from one replaceable source held in a function-local static, or with the
 * caller's default while none is installed.
 */
#include "game/RemoteValues.h"

#include <utility>

namespace {

RemoteValueSource& source() {
    static RemoteValueSource installed;
    return installed;
}

}  // namespace

void setRemoteValueSource(RemoteValueSource replacement) {
    // Half a source is dropped whole, so both getters fall back together.
    if (!replacement.getInt || !replacement.getDouble)
        replacement = {};
    source() = std::move(replacement);
}

int getRemoteInt(const char* key, int def) {
    const RemoteValueSource& s = source();
    return s.getInt ? s.getInt(key, def) : def;
}

double getRemoteDouble(const char* key, double def) {
    const RemoteValueSource& s = source();
    return s.getDouble ? s.getDouble(key, def) : def;
}
