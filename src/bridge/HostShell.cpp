#include "bridge/HostShell.h"

#include "bridge/Callbacks.h"
#include "bridge/HostCall.h"
#include "bridge/Native.h"
#include "bridge/PendingCallbacks.h"
#include "engine/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JniVm.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kMain = "tarvek/ulmora/pomuta/MainActivity";

bool g_running = false;
bool g_scripted = false;
double g_clockSeconds = 0.0;

}  // namespace

std::string defaultHostJarPath() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("POMUTA_HOST_JAR"); env != nullptr && env[0] != '\0') {
        return env;
    }
    // Beside the program or in the installed data folder; a test binary deeper in the build tree
    // finds the build's jar a few folders up.
    if (std::string jar = engine::FileUtils::findProgramData("pomuta-host.jar"); !jar.empty()) {
        return jar;
    }
    std::error_code ec;
    fs::path dir = fs::path(engine::FileUtils::programDir());
    for (int up = 0; up < 4 && !dir.empty(); ++up) {
        const fs::path jar = dir / "pomuta-host.jar";
        if (fs::exists(jar, ec)) {
            return jar.string();
        }
        if (dir == dir.root_path()) {
            break;
        }
        dir = dir.parent_path();
    }
    return {};
}

namespace {

std::string resolveJar(const HostOptions& options) {
    std::string jar = options.jarPath.empty() ? defaultHostJarPath() : options.jarPath;
    std::error_code ec;
    if (jar.empty() || !std::filesystem::exists(jar, ec)) {
        engine::JniHelper::log("no host shell: pomuta-host.jar not found" +
                               (jar.empty() ? std::string() : " at " + jar));
        return {};
    }
    return jar;
}

}  // namespace

bool startHostShell(const HostOptions& options) {
    using engine::JniHelper;
    if (g_running) {
        return true;
    }
    if (resolveJar(options).empty()) {
        return false;
    }
    engine::JniVmOptions vm;
    // The host classes come from their own loader (attachHostShell); the JVM's class path
    // stays empty so that loader's classes are the only ones.
    vm.javaHome = options.javaHome;
    vm.checkJni = options.checkJni;
    vm.options = options.jvmOptions;
    std::string error;
    if (!engine::JniVm::create(vm, &error)) {
        JniHelper::log("no host shell: " + error);
        return false;
    }
    return attachHostShell(options);
}

bool attachHostShell(const HostOptions& options) {
    using engine::JniHelper;
    g_running = false;
    const std::string jar = resolveJar(options);
    if (jar.empty() || JniHelper::getJavaVM() == nullptr) {
        return false;
    }
    const std::string dataDir =
        options.dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath() : options.dataDir;
    engine::FileUtils::createDirectories(dataDir);
    if (!JniHelper::setClassLoaderFromPaths(jar) || JniHelper::getClass(kMain) == nullptr) {
        JniHelper::log("no host shell: " + jar + " has no MainActivity");
        return false;
    }
    registerHostCallbacks();
    // The host reads its settings now, not on the first call that happens to reach it.
    if (!hostCall<void>(kMain, "hostStart", "(Ljava/lang/String;Z)V", dataDir, options.scripted)) {
        JniHelper::log("no host shell: the host did not start");
        return false;
    }
    g_running = true;
    g_scripted = options.scripted;
    g_clockSeconds = 0.0;
    return true;
}

bool isHostShellRunning() {
    return g_running;
}

bool hostSet(const std::string& key, const std::string& value, std::string* error) {
    auto fail = [error](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return false;
    };
    if (!g_running) {
        return fail("no host shell is running");
    }
    auto answer = hostCall<std::string>(
        kMain, "hostSet", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, value);
    if (!answer) {
        return fail("the host shell did not answer");
    }
    if (!answer->empty()) {
        return fail(*answer);
    }
    // A remote value changed: the per-frame getters ask again.
    Native_ForgetFramePronounce();
    return true;
}

void hostAdvanceClock(double seconds) {
    if (!g_running || !g_scripted || !(seconds > 0.0)) {
        return;
    }
    g_clockSeconds += seconds;
    // The total, not the step, crosses over: no rounding drift however many frames pass.
    const auto millis = static_cast<double>(std::llround(g_clockSeconds * 1000.0));
    // Called every simulated frame: the call site keeps its method instead of a locked lookup.
    static engine::JniStaticMethod advance(kMain, "hostAdvanceClock", "(D)V");
    HostCallFailure failure = HostCallFailure::None;
    hostCall<void>(failure, advance, millis);
}

bool hostTakeAdEnded() {
    return PendingCallbacks::instance().takeAdEnded();
}
