/*
 * Gives native code access to Java classes and static methods from any thread, attaching the
 * thread to the JVM when needed. Lookups go through one shared state: a class is found with the
 * configured loader, or with FindClass when there is none, and then kept as a global reference
 * together with its method IDs. Setting a JVM or a loader empties these caches and raises a
 * generation number, by which JniStaticMethod notices that its stored result is out of date. The
 * JVM has to be set first, because without it getEnv() returns null and lookups fail.
 */
#include "engine/jni/JniHelper.h"

#include "engine/Log.h"
#include "engine/jni/JniUtf16.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct MethodKey {
    std::string cls;
    std::string method;
    std::string sig;
};

// Same fields as MethodKey without owning the text, so a lookup that hits builds no strings.
struct MethodKeyView {
    std::string_view cls;
    std::string_view method;
    std::string_view sig;
};

// With is_transparent here and in KeyEq, the map can be searched by a MethodKeyView. Both key
// types must hash alike, so both go through combine().
struct KeyHash {
    using is_transparent = void;
    static size_t combine(std::string_view a, std::string_view b, std::string_view c) {
        const std::hash<std::string_view> h;
        size_t seed = h(a);
        // The running seed is mixed in at each step, so the order of the parts matters and
        // swapping two of them normally gives another hash.
        seed ^= h(b) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        seed ^= h(c) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
    size_t operator()(const MethodKey& k) const { return combine(k.cls, k.method, k.sig); }
    size_t operator()(const MethodKeyView& k) const { return combine(k.cls, k.method, k.sig); }
};

struct KeyEq {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        return std::string_view(a.cls) == std::string_view(b.cls) &&
               std::string_view(a.method) == std::string_view(b.method) &&
               std::string_view(a.sig) == std::string_view(b.sig);
    }
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
};

// The class is borrowed from the class cache, so methods must be cleared whenever classes are. A
// null id records that the class lacks the method.
struct CachedMethod {
    jclass cls;  // owned by State::classes
    jmethodID id;
};

// The mutex guards the loader fields and both maps; vm and generation are atomic and are read
// without it. Logging has its own mutex because lookups log while they hold the first one.
struct State {
    std::atomic<JavaVM*> vm{nullptr};
    std::atomic<unsigned long long> generation{1};
    std::mutex mutex;
    jobject loader = nullptr;       // global reference, or null for FindClass
    jmethodID loadClass = nullptr;  // ClassLoader.loadClass(String)
    std::unordered_map<std::string, jclass, StringHash, std::equal_to<>> classes;  // global refs
    std::unordered_map<MethodKey, CachedMethod, KeyHash, KeyEq> methods;
    std::mutex logMutex;
    JniHelper::LogHandler logHandler;
};

State& state() {
    static State* s = new State();  // never destroyed: threads may still detach at exit
    return *s;
}

// Detaches, at thread exit, a thread that getEnv() attached.
struct AttachGuard {
    JavaVM* vm = nullptr;
    ~AttachGuard() {
        if (vm != nullptr) {
            vm->DetachCurrentThread();
        }
    }
};
// The guard does nothing on threads where vm stays null, such as those the JVM started itself.
thread_local AttachGuard t_attach;

// ClassLoader.loadClass expects dots where JNI uses slashes: "java/lang/String" becomes
// "java.lang.String".
std::string dotted(std::string_view jniName) {
    std::string s(jniName);
    for (char& c : s) {
        if (c == '/') {
            c = '.';
        }
    }
    return s;
}

// Local reference to the class, or null (exception cleared). Caller holds the mutex when a
// loader is set, since it reads the loader fields.
jclass findClassLocal(JNIEnv* env, State& s, const char* className) {
    jclass cls = nullptr;
    if (s.loader != nullptr && s.loadClass != nullptr) {
        jstring name = JniHelper::newString(env, dotted(className));
        if (name == nullptr) {
            return nullptr;
        }
        jobject obj = env->CallObjectMethod(s.loader, s.loadClass, name);
        env->DeleteLocalRef(name);
        // loadClass reports a missing class by throwing, so the exception has to be cleared before
        // further JNI calls.
        if (JniHelper::clearException(env, className)) {
            if (obj != nullptr) {
                env->DeleteLocalRef(obj);
            }
            return nullptr;
        }
        cls = static_cast<jclass>(obj);
    } else {
        cls = env->FindClass(className);
        if (JniHelper::clearException(env, className)) {
            if (cls != nullptr) {
                env->DeleteLocalRef(cls);
            }
            return nullptr;
        }
    }
    if (cls == nullptr) {
        JniHelper::log(std::string("class not found: ") + className);
    }
    return cls;
}

// Class references handed out earlier are dead after this, and the new generation tells holders to
// look them up again. Without an env the references cannot be deleted and the maps are only
// emptied. The caller holds the mutex.
void clearCacheLocked(JNIEnv* env, State& s) {
    s.generation.fetch_add(1, std::memory_order_acq_rel);
    if (env != nullptr) {
        for (auto& entry : s.classes) {
            if (entry.second != nullptr) {
                env->DeleteGlobalRef(entry.second);
            }
        }
    }
    s.classes.clear();
    s.methods.clear();
}

// The result belongs to the cache, so callers must not delete it. The caller holds the mutex.
jclass getClassLocked(JNIEnv* env, State& s, const char* className) {
    auto it = s.classes.find(std::string_view(className));
    if (it != s.classes.end()) {
        return it->second;
    }
    jclass local = findClassLocal(env, s, className);
    if (local == nullptr) {
        // Remembered as missing, so a host without the class is described once, not every frame.
        s.classes.emplace(className, nullptr);
        return nullptr;
    }
    // A local reference is valid only on this thread and until the native call returns; the global
    // one can be kept and used from other threads.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global == nullptr) {
        // Running out of references is not remembered as a missing class, so the next call tries
        // again.
        JniHelper::clearException(env, className);
        return nullptr;
    }
    s.classes.emplace(className, global);
    return global;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    State& s = state();
    {
        std::lock_guard lock(s.mutex);
        // Deleting the old references needs an env of the old JVM. It is only asked for, not
        // attached: on a detached thread env stays null and the references are just forgotten.
        JNIEnv* env = nullptr;
        JavaVM* old = s.vm.load();
        if (old != nullptr && old->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
            env = nullptr;
        }
        clearCacheLocked(env, s);
        if (s.loader != nullptr && env != nullptr) {
            env->DeleteGlobalRef(s.loader);
        }
        s.loader = nullptr;
        s.loadClass = nullptr;
    }
    // Published last, after the classes and loader of the former JVM are gone.
    s.vm.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return state().vm.load(std::memory_order_acquire);
}

// Returns null without a JVM or when attaching fails. The env belongs to the calling thread and
// must not be passed to another.
JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = getJavaVM();
    if (vm == nullptr) {
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) {
        return env;
    }
    if (rc != JNI_EDETACHED) {
        log("GetEnv failed: unsupported JNI version");
        return nullptr;
    }
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        log("AttachCurrentThread failed");
        return nullptr;
    }
    // Set only when this call did the attaching. The thread then stays attached until it exits, so
    // later calls take the quick path above.
    t_attach.vm = vm;
    return env;
}

// Takes its own global reference, so the caller keeps its local one. Null goes back to FindClass.
// It locks the mutex itself and must not be called with it held.
void JniHelper::setClassLoader(jobject loader) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Classes found through the former loader may differ from those of the new one, so nothing
    // cached is carried over.
    clearCacheLocked(env, s);
    if (s.loader != nullptr) {
        env->DeleteGlobalRef(s.loader);
        s.loader = nullptr;
        s.loadClass = nullptr;
    }
    if (loader == nullptr) {
        return;
    }
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    if (clearException(env, "java/lang/ClassLoader") || loaderClass == nullptr) {
        return;
    }
    jmethodID loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    env->DeleteLocalRef(loaderClass);
    if (clearException(env, "ClassLoader.loadClass") || loadClass == nullptr) {
        return;
    }
    s.loader = env->NewGlobalRef(loader);
    // Both fields are set or both are null; findClassLocal() uses the loader only when it has the
    // two.
    s.loadClass = s.loader != nullptr ? loadClass : nullptr;
}

bool JniHelper::setClassLoaderFrom(const char* className) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    // Uses FindClass directly, whatever loader is set, since the aim is to learn which loader this
    // class came from.
    jclass cls = env->FindClass(className);
    if (clearException(env, className) || cls == nullptr) {
        return false;
    }
    bool ok = false;
    jclass classClass = env->GetObjectClass(cls);
    jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    if (!clearException(env, "Class.getClassLoader") && getLoader != nullptr) {
        jobject loader = env->CallObjectMethod(cls, getLoader);
        // Java returns null for classes of the bootstrap loader. That counts as failure and leaves
        // the current loader in place.
        if (!clearException(env, "Class.getClassLoader") && loader != nullptr) {
            setClassLoader(loader);
            ok = true;
        }
        if (loader != nullptr) {
            env->DeleteLocalRef(loader);
        }
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(cls);
    return ok;
}

bool JniHelper::setClassLoaderFromPaths(std::string_view classPath) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    std::vector<std::string_view> paths;
    // Empty entries are skipped: "a.jar::b" gives "a.jar" and "b". At the end start becomes size +
    // 1, which stops the loop.
    for (size_t start = 0; start <= classPath.size();) {
        size_t end = classPath.find(':', start);
        if (end == std::string_view::npos) {
            end = classPath.size();
        }
        if (end > start) {
            paths.push_back(classPath.substr(start, end - start));
        }
        start = end + 1;
    }
    // One local frame for all the helper objects, so every path below frees them alike.
    if (env->PushLocalFrame(16) != JNI_OK) {
        clearException(env, "PushLocalFrame");
        return false;
    }
    bool ok = false;
    // Runs once; a failing step breaks out to the PopLocalFrame below.
    do {
        jclass fileCls = env->FindClass("java/io/File");
        jclass uriCls = env->FindClass("java/net/URI");
        jclass urlCls = env->FindClass("java/net/URL");
        jclass loaderCls = env->FindClass("java/lang/ClassLoader");
        jclass urlLoaderCls = env->FindClass("java/net/URLClassLoader");
        if (clearException(env, "class loader classes")) {
            break;
        }
        jmethodID fileInit = env->GetMethodID(fileCls, "<init>", "(Ljava/lang/String;)V");
        // The way through a URI escapes special characters and gives an existing directory its
        // closing slash, by which URLClassLoader tells directories from jars.
        jmethodID toUri = env->GetMethodID(fileCls, "toURI", "()Ljava/net/URI;");
        jmethodID toUrl = env->GetMethodID(uriCls, "toURL", "()Ljava/net/URL;");
        jmethodID platform =
            env->GetStaticMethodID(loaderCls, "getPlatformClassLoader", "()Ljava/lang/ClassLoader;");
        jmethodID loaderInit =
            env->GetMethodID(urlLoaderCls, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
        if (clearException(env, "class loader methods")) {
            break;
        }
        jobjectArray urls = env->NewObjectArray(static_cast<jsize>(paths.size()), urlCls, nullptr);
        if (clearException(env, "URL array") || urls == nullptr) {
            break;
        }
        bool filled = true;
        for (size_t i = 0; i < paths.size() && filled; ++i) {
            // True again only at the end of the round, so any break in between counts as failure.
            // With no paths the flag stays true and the array is empty.
            filled = false;
            jstring p = newString(env, paths[i]);
            if (p == nullptr) {
                break;
            }
            jobject file = env->NewObject(fileCls, fileInit, p);
            if (clearException(env, "class path entry") || file == nullptr) {
                break;
            }
            jobject uri = env->CallObjectMethod(file, toUri);
            if (clearException(env, "class path entry") || uri == nullptr) {
                break;
            }
            jobject url = env->CallObjectMethod(uri, toUrl);
            if (clearException(env, "class path entry") || url == nullptr) {
                break;
            }
            env->SetObjectArrayElement(urls, static_cast<jsize>(i), url);
            if (clearException(env, "class path entry")) {
                break;
            }
            // Freed in each round, so a long class path does not outgrow the frame: five classes,
            // the array and four objects per entry make ten at most in this loop.
            env->DeleteLocalRef(url);
            env->DeleteLocalRef(uri);
            env->DeleteLocalRef(file);
            env->DeleteLocalRef(p);
            filled = true;
        }
        if (!filled) {
            break;
        }
        jobject parent = env->CallStaticObjectMethod(loaderCls, platform);
        if (clearException(env, "getPlatformClassLoader")) {
            break;
        }
        jobject loader = env->NewObject(urlLoaderCls, loaderInit, urls, parent);
        if (clearException(env, "URLClassLoader") || loader == nullptr) {
            break;
        }
        // The loader is a local reference that dies with the frame; setClassLoader() makes the
        // lasting one before that.
        setClassLoader(loader);
        ok = true;
    } while (false);
    env->PopLocalFrame(nullptr);
    if (!ok) {
        log("cannot make a class loader for " + std::string(classPath));
    }
    return ok;
}

jclass JniHelper::getClass(const char* className) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return nullptr;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    return getClassLocked(env, s, className);
}

// Fills info only on success. The class in it belongs to the cache, so the caller must not delete
// it, and it is valid until the cache is next cleared.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    State& s = state();
    std::lock_guard lock(s.mutex);
    auto it = s.methods.find(MethodKeyView{className, methodName, signature});
    if (it != s.methods.end()) {
        // A method known to be missing fails at once, without asking Java or logging again.
        if (it->second.id == nullptr) {
            return false;
        }
        info.env = env;
        info.classID = it->second.cls;
        info.methodID = it->second.id;
        return true;
    }
    jclass cls = getClassLocked(env, s, className);
    // No method entry is needed here, since the class cache already remembers the missing class.
    if (cls == nullptr) {
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
    if (clearException(env, methodName) || id == nullptr) {
        log(std::string("static method not found: ") + className + "." + methodName + signature);
        s.methods.emplace(MethodKey{className, methodName, signature}, CachedMethod{cls, nullptr});
        return false;
    }
    s.methods.emplace(MethodKey{className, methodName, signature}, CachedMethod{cls, id});
    info.env = env;
    info.classID = cls;
    info.methodID = id;
    return true;
}

bool JniHelper::getStaticMethodInfoUncached(JniMethodInfo& info, const char* className,
                                            const char* methodName, const char* signature) {
    JNIEnv* env = getEnv();
    if (env == nullptr) {
        return false;
    }
    State& s = state();
    jclass cls = nullptr;
    {
        // Only the class lookup reads shared fields. The rest works on this call's own local
        // reference, so the lock is released first.
        std::lock_guard lock(s.mutex);
        cls = findClassLocal(env, s, className);
    }
    if (cls == nullptr) {
        return false;
    }
    jmethodID id = env->GetStaticMethodID(cls, methodName, signature);
    if (clearException(env, methodName) || id == nullptr) {
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    // This is a local reference that now belongs to the caller, unlike the one from
    // getStaticMethodInfo().
    info.classID = cls;
    info.methodID = id;
    return true;
}

// Returns true if an exception was pending. Most JNI calls are not allowed in that state, so this
// comes right after calls that can throw. The log line follows the clearing, so a log handler does
// not start with an exception pending.
bool JniHelper::clearException(JNIEnv* env, const char* context) {
    if (env == nullptr || !env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    log(std::string("Java exception cleared: ") + (context != nullptr ? context : ""));
    return true;
}

jstring JniHelper::newString(JNIEnv* env, std::string_view utf8) {
    // NewStringUTF expects Java's modified UTF-8, which encodes characters beyond U+FFFF
    // differently. Going through UTF-16 avoids that: a four-byte emoji becomes two units.
    const std::u16string u16 = utf8ToUtf16(utf8);
    static_assert(sizeof(char16_t) == sizeof(jchar));
    jstring str = env->NewString(reinterpret_cast<const jchar*>(u16.data()), static_cast<jsize>(u16.size()));
    if (clearException(env, "NewString")) {
        return nullptr;
    }
    return str;
}

std::string JniHelper::toUtf8(JNIEnv* env, jstring str) {
    if (env == nullptr || str == nullptr) {
        return {};
    }
    // The characters are not zero-terminated, so the length has to be asked for separately.
    const jsize len = env->GetStringLength(str);
    const jchar* chars = env->GetStringChars(str, nullptr);
    if (chars == nullptr) {
        clearException(env, "GetStringChars");
        return {};
    }
    std::string out =
        utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(len)));
    env->ReleaseStringChars(str, chars);
    return out;
}

unsigned long long JniHelper::cacheGeneration() {
    return state().generation.load(std::memory_order_acquire);
}

bool JniStaticMethod::resolve(JniMethodInfo& info) {
    JNIEnv* env = JniHelper::getEnv();
    if (env == nullptr) {
        return false;
    }
    // Read before the lookup. If another thread clears the cache in between, the older number is
    // stored and the next call looks the method up again.
    const unsigned long long generation = JniHelper::cacheGeneration();
    if (generation != generation_) {
        JniMethodInfo found;
        // A miss is kept as well, so a missing method costs one lookup per generation.
        found_ = JniHelper::getStaticMethodInfo(found, className_, methodName_, signature_);
        classID_ = found.classID;
        methodID_ = found.methodID;
        generation_ = generation;
    }
    if (!found_) {
        return false;
    }
    // The env is taken fresh on each call because it belongs to the thread, while the class and
    // method ID can be shared between threads.
    info.env = env;
    info.classID = classID_;
    info.methodID = methodID_;
    return true;
}

void JniHelper::setLogHandler(LogHandler handler) {
    State& s = state();
    std::lock_guard lock(s.logMutex);
    s.logHandler = std::move(handler);
}

// The handler runs with the log mutex held, and sometimes the cache mutex too. It must not log
// through JniHelper, replace the handler or look up classes, or it would wait for itself.
void JniHelper::log(std::string_view line) {
    State& s = state();
    std::lock_guard lock(s.logMutex);
    if (s.logHandler) {
        s.logHandler(line);
    } else {
        engine::log("host: " + std::string(line));
    }
}

}  // namespace engine

// The phone's runtime hands over its JVM when it loads the native library; the loading class's
// loader is then the app's, and FindClass sees the host classes.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    // Has to come first, since setClassLoaderFrom() gets its env through this JVM. If the class is
    // not found, lookups stay with FindClass and loading still succeeds.
    engine::JniHelper::setJavaVM(vm);
    engine::JniHelper::setClassLoaderFrom("tarvek/ulmora/pomuta/MainActivity");
    return JNI_VERSION_1_6;
}
