#pragma once
// The JNI transport of HostCall.h (desktop JVM, phone). The one call convention of every Native_ operation:
// look the static method up through the JNI helper, convert the arguments (strings through UTF-16), call with
// the typed JNI call, describe and clear a pending exception, convert the result and delete every local
// reference on every path. Internal to the bridge; main thread.
//
// hostCall<R>(class, method, signature, args...) answers std::nullopt when there is no JVM, the
// class or method is missing, an argument cannot be converted, or the host threw. R is void
// (answers HostVoid), bool, int, double or std::string (a null Java string gives ""). The form
// hostCall<R>(failure, method, args...) takes a call site's own engine::JniStaticMethod (for the
// per-frame calls) and says in `failure` why there was no answer.

#include "engine/jni/JniHelper.h"

#include <jni.h>

#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

struct HostVoid {};

namespace hostcall_detail {

template <typename T>
concept StringArg = std::convertible_to<const T&, std::string_view> && !std::same_as<T, bool>;

// Holds the Java strings made for one call's arguments and deletes them when the call is over.
template <size_t N>
class LocalRefs {
public:
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (size_t i = 0; i < count_; ++i) {
            env_->DeleteLocalRef(refs_[i]);
        }
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;

    jvalue string(std::string_view utf8) {
        jvalue v{};
        jstring s = engine::JniHelper::newString(env_, utf8);
        if (s == nullptr) {
            failed_ = true;
        } else {
            refs_[count_++] = s;
        }
        v.l = s;
        return v;
    }
    bool failed() const { return failed_; }

private:
    JNIEnv* env_;
    std::array<jobject, N == 0 ? 1 : N> refs_{};
    size_t count_ = 0;
    bool failed_ = false;
};

template <size_t N, typename T>
jvalue toJava(LocalRefs<N>& refs, const T& arg) {
    jvalue v{};
    if constexpr (std::same_as<T, bool>) {
        v.z = arg ? JNI_TRUE : JNI_FALSE;
    } else if constexpr (std::same_as<T, int>) {
        v.i = static_cast<jint>(arg);
    } else if constexpr (std::same_as<T, double>) {
        v.d = static_cast<jdouble>(arg);
    } else if constexpr (StringArg<T>) {
        v = refs.string(std::string_view(arg));
    } else {
        static_assert(sizeof(T) == 0, "host argument must be bool, int, double or a string");
    }
    return v;
}

}  // namespace hostcall_detail

/// Why a call gave no answer (BadAnswer is the browser transport's: JNI results are typed).
enum class HostCallFailure { None, NoMethod, BadArgument, Threw, BadAnswer };

/// A call site's own cached lookup of one host method.
using HostMethod = engine::JniStaticMethod;

/// Whether a host shell can answer at all (a JVM is in the process).
inline bool hostAvailable() {
    return engine::JniHelper::getJavaVM() != nullptr;
}

/// One line of the bridge's log.
inline void hostLog(std::string_view line) {
    engine::JniHelper::log(line);
}

template <typename R, typename... Args>
std::optional<std::conditional_t<std::is_void_v<R>, HostVoid, R>> hostCall(HostCallFailure& failure,
                                                                           engine::JniStaticMethod& method,
                                                                           const Args&... args) {
    using engine::JniHelper;
    failure = HostCallFailure::None;
    engine::JniMethodInfo info;
    if (!method.resolve(info)) {
        failure = HostCallFailure::NoMethod;
        return std::nullopt;
    }
    const char* methodName = method.methodName();
    JNIEnv* env = info.env;
    hostcall_detail::LocalRefs<sizeof...(Args)> refs(env);
    [[maybe_unused]] std::array<jvalue, sizeof...(Args) == 0 ? 1 : sizeof...(Args)> values{
        hostcall_detail::toJava(refs, args)...};
    if (refs.failed()) {
        failure = HostCallFailure::BadArgument;
        return std::nullopt;
    }
    const jvalue* argv = values.data();
    if constexpr (std::is_void_v<R>) {
        env->CallStaticVoidMethodA(info.classID, info.methodID, argv);
        if (JniHelper::clearException(env, methodName)) {
            failure = HostCallFailure::Threw;
            return std::nullopt;
        }
        return HostVoid{};
    } else if constexpr (std::same_as<R, bool>) {
        const jboolean r = env->CallStaticBooleanMethodA(info.classID, info.methodID, argv);
        if (JniHelper::clearException(env, methodName)) {
            failure = HostCallFailure::Threw;
            return std::nullopt;
        }
        return r != JNI_FALSE;
    } else if constexpr (std::same_as<R, int>) {
        const jint r = env->CallStaticIntMethodA(info.classID, info.methodID, argv);
        if (JniHelper::clearException(env, methodName)) {
            failure = HostCallFailure::Threw;
            return std::nullopt;
        }
        return static_cast<int>(r);
    } else if constexpr (std::same_as<R, double>) {
        const jdouble r = env->CallStaticDoubleMethodA(info.classID, info.methodID, argv);
        if (JniHelper::clearException(env, methodName)) {
            failure = HostCallFailure::Threw;
            return std::nullopt;
        }
        return static_cast<double>(r);
    } else if constexpr (std::same_as<R, std::string>) {
        auto r = static_cast<jstring>(env->CallStaticObjectMethodA(info.classID, info.methodID, argv));
        const bool threw = JniHelper::clearException(env, methodName);
        std::optional<std::string> out;
        if (threw) {
            failure = HostCallFailure::Threw;
        } else {
            out = JniHelper::toUtf8(env, r);
        }
        if (r != nullptr) {
            env->DeleteLocalRef(r);
        }
        return out;
    } else {
        static_assert(sizeof(R) == 0, "host result must be void, bool, int, double or std::string");
    }
}

/// The same with a lookup in the helper's shared cache (for calls that are not per frame).
template <typename R, typename... Args>
std::optional<std::conditional_t<std::is_void_v<R>, HostVoid, R>> hostCall(const char* className,
                                                                           const char* methodName,
                                                                           const char* signature,
                                                                           const Args&... args) {
    HostCallFailure failure = HostCallFailure::None;
    engine::JniStaticMethod method(className, methodName, signature);
    return hostCall<R>(failure, method, args...);
}
