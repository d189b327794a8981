#pragma once
// The JNI environment and cached static-method lookups for the calls into the host app shell.
//
// The process has at most one JavaVM: the one the phone's runtime hands to JNI_OnLoad, or the
// one the desktop program creates (JniVm). Without it every function here answers null or false,
// so callers fall back to their neutral results. Classes are resolved through the application's
// class loader when one is set (a thread that native code attached itself only sees the system
// loader through FindClass); jclass global references and jmethodIDs are cached per (class,
// method, signature) until the loader changes. A class or method that is missing is remembered
// as missing too: it is described to the log once, not on every per-frame call.
//
// Threads: any thread. getEnv() attaches a thread that is not attached yet and detaches it again
// when the thread ends. The cache is guarded by a mutex. Pending Java exceptions are described,
// logged and cleared here after a failed lookup; after a call, callers use clearException().

#include <jni.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// Result of a static-method lookup. `classID` is a global reference owned by the cache: do not
/// delete it.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

/// One static method looked up once per call site: after the first lookup a call costs no hash
/// or lock, only a check that the helper's cache has not been cleared since (new JVM or class
/// loader). Keep one as a function-local static; use it from one thread (the main thread).
class JniStaticMethod {
public:
    constexpr JniStaticMethod(const char* className, const char* methodName, const char* signature)
        : className_(className), methodName_(methodName), signature_(signature) {}

    /// As JniHelper::getStaticMethodInfo.
    bool resolve(JniMethodInfo& info);

    const char* methodName() const { return methodName_; }

private:
    const char* className_;
    const char* methodName_;
    const char* signature_;
    unsigned long long generation_ = 0;  // 0: not looked up yet
    bool found_ = false;
    jclass classID_ = nullptr;
    jmethodID methodID_ = nullptr;
};

class JniHelper {
public:
    /// Sets the process's JVM (null: no host). Clears the cache and the class loader.
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    /// The calling thread's environment, attaching the thread if needed; null without a JVM.
    static JNIEnv* getEnv();

    /// Uses the loader of the named class (found with FindClass). False when it is not found.
    static bool setClassLoaderFrom(const char* className);
    /// Uses a new class loader over the ':'-separated jars and folders, whose parent is the
    /// platform loader: it sees the JDK and these paths only, and a second one made over the
    /// same paths starts with fresh classes. False when it cannot be made.
    static bool setClassLoaderFromPaths(std::string_view classPath);

    /// The class as a cached global reference; null when it is not found (the exception cleared).
    /// `className` in JNI form: "tarvek/ulmora/util/HttpUtils".
    static jclass getClass(const char* className);

    /// Finds a static method; false when there is no JVM or the class or method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    /// The same lookup without the cache (for measuring what the cache saves). The class in
    /// `info` is then a local reference that the caller deletes.
    static bool getStaticMethodInfoUncached(JniMethodInfo& info, const char* className,
                                            const char* methodName, const char* signature);

    /// If a Java exception is pending: describe it, log `context`, clear it and return true.
    static bool clearException(JNIEnv* env, const char* context);

    /// A Java string from UTF-8 (converted through UTF-16, so characters outside the BMP and
    /// invalid bytes survive as themselves or U+FFFD). A local reference; null if Java is out of
    /// memory (the exception then cleared).
    static jstring newString(JNIEnv* env, std::string_view utf8);
    /// UTF-8 of a Java string; null gives the empty string.
    static std::string toUtf8(JNIEnv* env, jstring str);

    /// Changes (never to 0) whenever the cache is cleared.
    static unsigned long long cacheGeneration();

    /// Where the bridge's log lines go (default: the one log of engine/Log.h). Any thread.
    using LogHandler = std::function<void(std::string_view)>;
    static void setLogHandler(LogHandler handler);
    static void log(std::string_view line);

private:
    /// Resolve classes through this loader from now on (a global reference is kept; null goes
    /// back to FindClass). Clears the cache.
    static void setClassLoader(jobject loader);
};

}  // namespace engine
