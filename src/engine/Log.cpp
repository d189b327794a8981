#include "engine/Log.h"

#include <cstdio>
#include <unordered_set>

namespace engine {

void log(const std::string& message) {
    std::fprintf(stderr, "[engine] %s\n", message.c_str());
}

bool logOnce(const std::string& key, const std::string& message) {
    static std::unordered_set<std::string> seen;
    if (!seen.insert(key).second)
        return false;
    log(message);
    return true;
}

}  // namespace engine
