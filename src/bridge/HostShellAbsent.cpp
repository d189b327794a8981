// The program's view of a host shell in a process that has no JVM to start one in (the browser
// page): nothing starts, every Native_ operation answers its neutral result through the JNI
// helper, which never gets a JVM, and the ad-end signal still comes from the callbacks' queue.
#include "bridge/HostShell.h"

#include "bridge/PendingCallbacks.h"
#include "engine/jni/JniHelper.h"

bool startHostShell(const HostOptions&) {
    engine::JniHelper::log("no host shell: this build has no JVM");
    return false;
}

bool attachHostShell(const HostOptions& options) {
    return startHostShell(options);
}

bool isHostShellRunning() {
    return false;
}

std::string defaultHostJarPath() {
    return {};
}

bool hostSet(const std::string&, const std::string&, std::string* error) {
    if (error != nullptr) {
        *error = "no host shell is running";
    }
    return false;
}

void hostAdvanceClock(double) {}

bool hostTakeAdEnded() {
    return PendingCallbacks::instance().takeAdEnded();
}
