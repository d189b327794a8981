/*
 * Finds a libjvm, loads it at run time, and either adopts a JVM already created in the process or
 * starts one with a built option list. The resulting JavaVM pointer is stored in JniHelper, which
 * is also what tells whether a JVM is running. The JVM's printed output is routed through a hook
 * here that counts matching diagnostics and keeps the latest one. Those counters are file-level
 * state, atomic or behind a mutex, because the JVM may print from any of its threads.
 */
#include "engine/jni/JniVm.h"

#include "engine/jni/JniHelper.h"

#include <jni.h>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);
using GetCreatedJavaVMs = jint (*)(JavaVM**, jsize, jsize*);

std::atomic<int> g_checkJniWarnings{0};
std::mutex g_warningMutex;
std::string g_lastWarning;
// Stays 0 when a JVM is adopted, since only the creation call is timed.
std::atomic<double> g_startupSeconds{0.0};

// Every line the JVM prints goes through here (the "vfprintf" option), so the CheckJNI
// diagnostics can be counted instead of only scrolling past on standard error.
jint JNICALL jvmPrint(FILE* fp, const char* format, va_list args) {
    std::array<char, 2048> buf{};
    va_list copy;
    va_copy(copy, args);
    // Formatting uses up a va_list, so this pass works on a copy and leaves `args` fresh for the
    // second formatting of a long line below.
    const int n = std::vsnprintf(buf.data(), buf.size(), format, copy);
    va_end(copy);
    if (n < 0) {
        return n;
    }
    const char* text = buf.data();
    if (std::strstr(text, "WARNING in native method") != nullptr ||
        std::strstr(text, "FATAL ERROR in native method") != nullptr ||
        std::strstr(text, "JNI local refs") != nullptr) {
        g_checkJniWarnings.fetch_add(1);
        std::lock_guard lock(g_warningMutex);
        g_lastWarning = text;
    }
    FILE* out = fp != nullptr ? fp : stderr;
    // `n` leaves out the terminator, so 2047 characters still fit the buffer and 2048 take the
    // direct path.
    if (static_cast<size_t>(n) < buf.size()) {
        std::fputs(text, out);
        return n;
    }
    // A long line (a stack trace, a long message) is written whole, not cut at the buffer.
    return std::vfprintf(out, format, args);
}

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(v) : std::string();
}

// The layout of every JDK since 9; "client" is the VM of the small 32-bit builds.
std::string libjvmIn(const fs::path& home) {
    std::error_code ec;
    // The server VM wins when a JDK has both.
    for (const char* rel : {"lib/server/libjvm.so", "lib/client/libjvm.so"}) {
        const fs::path p = home / rel;
        // With the error_code overload a path that cannot be examined counts as absent instead of
        // throwing.
        if (fs::exists(p, ec)) {
            return p.string();
        }
    }
    return {};
}

// The Java home of the `java` found on PATH, following the alternatives links (bin/java is
// directly under the home in every JDK and JRE since 9).
std::string homeFromPath() {
    std::stringstream dirs(envOr("PATH"));
    std::string dir;
    std::error_code ec;
    while (std::getline(dirs, dir, ':')) {
        if (dir.empty()) {
            continue;
        }
        const fs::path p = fs::path(dir) / "java";
        if (!fs::exists(p, ec)) {
            continue;
        }
        // Links must be resolved before going up two levels: /usr/bin/java may lead to
        // /usr/lib/jvm/x/bin/java, whose home is /usr/lib/jvm/x, while the unresolved path would
        // give /usr.
        const fs::path real = fs::canonical(p, ec);
        if (!ec) {
            return real.parent_path().parent_path().string();
        }
    }
    return {};
}

}  // namespace

std::string JniVm::findLibjvm(const std::string& javaHome) {
    // An explicit home is final: if it holds no libjvm the result is empty, with no fallback to
    // another JDK.
    if (!javaHome.empty()) {
        return libjvmIn(javaHome);
    }
    // Debian's default-java link is the last resort: it exists only with the default-jre package.
    for (const std::string& home :
         {envOr("JAVA_HOME"), homeFromPath(), std::string("/usr/lib/jvm/default-java")}) {
        // Empty when JAVA_HOME is unset or no java is on PATH. A home that is set but holds no
        // libjvm also passes on to the next candidate.
        if (home.empty()) {
            continue;
        }
        std::string lib = libjvmIn(home);
        if (!lib.empty()) {
            return lib;
        }
    }
    return {};
}

bool JniVm::create(const JniVmOptions& options, std::string* error) {
    auto fail = [error](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return false;
    };
    // With a JVM already registered the options are ignored, and `error` is left untouched.
    if (JniHelper::getJavaVM() != nullptr) {
        return true;
    }
    const std::string lib = findLibjvm(options.javaHome);
    if (lib.empty()) {
        return fail("no JDK found (set JAVA_HOME or install openjdk-17-jdk-headless)");
    }
    // Never closed: a JVM cannot be unloaded.
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        return fail("cannot load " + lib + ": " + (why != nullptr ? why : "unknown error"));
    }
    auto createVm = reinterpret_cast<CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
    auto getCreated = reinterpret_cast<GetCreatedJavaVMs>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    if (createVm == nullptr || getCreated == nullptr) {
        return fail(lib + " has no JNI_CreateJavaVM");
    }

    JavaVM* existing = nullptr;
    jsize count = 0;
    // Other code in the process may have created a JVM that JniHelper does not know of. Creating a
    // second would fail, so that one is adopted with the settings it was started with.
    if (getCreated(&existing, 1, &count) == JNI_OK && count > 0 && existing != nullptr) {
        JniHelper::setJavaVM(existing);
        return true;
    }

    // These strings own the text that the JavaVMOption entries point into, so the list must be
    // complete before the pointers are taken and must outlive the createVm call.
    std::vector<std::string> texts = {
        "-Xms8m",
        "-Xmx64m",
        "-Xss512k",
        "-XX:+UseSerialGC",
        "-XX:TieredStopAtLevel=1",
        "-XX:CICompilerCount=1",
        "-XX:ReservedCodeCacheSize=16m",
        "-XX:MaxMetaspaceSize=64m",
        "-XX:-UsePerfData",
        "-Dfile.encoding=UTF-8",
    };
    if (!options.classPath.empty()) {
        texts.push_back("-Djava.class.path=" + options.classPath);
    }
    if (options.checkJni) {
        texts.emplace_back("-Xcheck:jni");
    }
    texts.insert(texts.end(), options.options.begin(), options.options.end());

    std::vector<JavaVMOption> vmOptions;
    vmOptions.reserve(texts.size() + 1);
    // Iterating by reference matters: data() of a loop copy would dangle after each pass.
    for (std::string& t : texts) {
        vmOptions.push_back(JavaVMOption{t.data(), nullptr});
    }
    // This option carries its value in extraInfo, as a function pointer, rather than in the text.
    // The JVM calls it in place of the C function, so the signature of jvmPrint has to match
    // vfprintf.
    vmOptions.push_back(JavaVMOption{const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&jvmPrint)});

    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the JVM does not know makes creation fail instead of being skipped, so a misspelt
    // entry in options.options shows up as an error here.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const auto start = std::chrono::steady_clock::now();
    const jint rc = createVm(&vm, reinterpret_cast<void**>(&env), &args);
    // Stored before the result is checked, so a failed attempt leaves its duration too.
    g_startupSeconds.store(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (rc != JNI_OK || vm == nullptr) {
        return fail("JNI_CreateJavaVM failed with code " + std::to_string(rc));
    }
    // Registered only after success, so that a failed start leaves JniHelper without a JVM and its
    // callers on their neutral results. The creating thread is already attached by
    // JNI_CreateJavaVM, and `env` is not needed further.
    JniHelper::setJavaVM(vm);
    return true;
}

bool JniVm::isRunning() {
    return JniHelper::getJavaVM() != nullptr;
}

int JniVm::checkJniWarningCount() {
    return g_checkJniWarnings.load();
}

std::string JniVm::lastCheckJniWarning() {
    // The string is copied out under the lock, as jvmPrint may replace it on another thread.
    std::lock_guard lock(g_warningMutex);
    return g_lastWarning;
}

double JniVm::startupSeconds() {
    return g_startupSeconds.load();
}

}  // namespace engine
