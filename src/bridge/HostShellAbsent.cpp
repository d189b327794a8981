// The program's view of the host shell in the browser page: no JVM to start, the page's own
// JavaScript host shell (host/web/host-shell.js) answers the Native_ operations instead. With
// --host none the page removes it, and every operation answers its neutral result.
#include "bridge/HostShell.h"

#include "bridge/HostCall.h"
#include "bridge/Native.h"
#include "bridge/PendingCallbacks.h"

namespace {

constexpr const char* kMain = "tarvek/ulmora/pomuta/MainActivity";
bool g_running = false;

}  // namespace

bool startHostShell(const HostOptions& options) {
    if (g_running) {
        return true;
    }
    if (!hostAvailable()) {
        hostLog("no host shell in this page");
        return false;
    }
    if (!hostCall<void>(kMain, "hostStart", "(Ljava/lang/String;Z)V", options.dataDir, options.scripted)) {
        hostLog("the page's host shell did not start");
        return false;
    }
    g_running = true;
    return true;
}

bool attachHostShell(const HostOptions& options) {
    return startHostShell(options);
}

bool isHostShellRunning() {
    return g_running;
}

std::string defaultHostJarPath() {
    return {};
}

bool hostSet(const std::string& key, const std::string& value, std::string* error) {
    std::optional<std::string> answer;
    if (g_running) {
        answer = hostCall<std::string>(
            kMain, "hostSet", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, value);
    }
    const std::string why = !g_running ? "no host shell is running"
                            : !answer  ? "the host shell did not answer"
                                       : *answer;
    if (why.empty()) {
        // A remote value changed: the per-frame getters ask again.
        Native_ForgetFramePronounce();
        return true;
    }
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

void hostAdvanceClock(double) {}

bool hostTakeAdEnded() {
    return PendingCallbacks::instance().takeAdEnded();
}
