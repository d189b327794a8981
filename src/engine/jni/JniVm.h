#pragma once
// Creates the process's JVM on the desktop, where no app runtime hands one over. libjvm is loaded
// at run time (dlopen), so nothing links against it: from JAVA_HOME, else the system's default
// JDK (the `java` on PATH, /usr/lib/jvm/default-java). The JVM is started with a small footprint
// (small heap, serial collector, client-level JIT) since the host shell needs little, and handed
// to JniHelper.
//
// A process can create its JVM only once; a second create() adopts the running one. Main thread.

#include <string>
#include <vector>

namespace engine {

struct JniVmOptions {
    /// Class path of the host classes (jar files or folders, ':'-separated).
    std::string classPath;
    /// JDK to use; empty: $JAVA_HOME, else the system's default JDK.
    std::string javaHome;
    /// Further JVM options ("-Dname=value", "-Xmx32m", ...); they come after the defaults and so
    /// override them.
    std::vector<std::string> options;
    /// Adds -Xcheck:jni and counts the warnings it prints (checkJniWarningCount()).
    bool checkJni = false;
};

class JniVm {
public:
    /// Starts (or adopts) the JVM. False with a reason in `error` when none can be had; the
    /// program then runs without a host.
    static bool create(const JniVmOptions& options, std::string* error = nullptr);
    static bool isRunning();

    /// Path of libjvm.so for the JDK (empty: as in JniVmOptions::javaHome); empty when none found.
    static std::string findLibjvm(const std::string& javaHome = {});

    /// The JVM's own diagnostics that CheckJNI printed ("WARNING in native method", "FATAL ERROR
    /// in native method"), counted since start; and the last of them. Any thread.
    static int checkJniWarningCount();
    static std::string lastCheckJniWarning();

    /// Seconds that create() spent in JNI_CreateJavaVM.
    static double startupSeconds();
};

}  // namespace engine
