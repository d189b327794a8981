#pragma once
// The browser transport of HostCall.h: each host operation calls a JavaScript function of the
// page's host shell (host/web/host-shell.js, installed as Module.pomutaHost) by its Java class and
// method name, with the arguments as a JSON array, and reads the answer back from JSON. The host
// never calls back from inside a call: its answers come later through the exported callbacks of
// bridge/Callbacks.h, on the main thread (the page has no other), from a task or a timer.
//
// A host function that throws, is missing or answers a value of the wrong type gives no answer
// (the operation's neutral result); the throw is logged with its message. Main thread.

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

struct HostVoid {};

/// Why a call gave no answer.
enum class HostCallFailure { None, NoMethod, BadArgument, Threw, BadAnswer };

/// A host method named as on the JNI side (the signature is kept for the shared call sites).
class HostMethod {
public:
    constexpr HostMethod(const char* className, const char* methodName, const char* signature)
        : className_(className), methodName_(methodName), signature_(signature) {}
    const char* className() const { return className_; }
    const char* methodName() const { return methodName_; }
    const char* signature() const { return signature_; }

private:
    const char* className_;
    const char* methodName_;
    const char* signature_;
};

/// Whether the page installed a host shell (none with host=none, or before it starts).
bool hostAvailable();

/// One line of the bridge's log.
void hostLog(std::string_view line);

namespace hostweb_detail {

/// Calls the host with the JSON array of arguments; the answer's JSON value (null for a void or
/// undefined answer), or nullopt with `failure` set.
std::optional<nlohmann::json> call(const HostMethod& method, const nlohmann::json& args,
                                   HostCallFailure& failure);

template <typename T>
nlohmann::json toJson(const T& arg) {
    if constexpr (std::same_as<T, bool> || std::same_as<T, int> || std::same_as<T, double>) {
        return arg;
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return std::string(std::string_view(arg));
    } else {
        static_assert(sizeof(T) == 0, "host argument must be bool, int, double or a string");
    }
}

}  // namespace hostweb_detail

template <typename R, typename... Args>
std::optional<std::conditional_t<std::is_void_v<R>, HostVoid, R>> hostCall(HostCallFailure& failure,
                                                                           HostMethod& method,
                                                                           const Args&... args) {
    failure = HostCallFailure::None;
    nlohmann::json argv = nlohmann::json::array();
    (argv.push_back(hostweb_detail::toJson(args)), ...);
    std::optional<nlohmann::json> answer = hostweb_detail::call(method, argv, failure);
    if (!answer) {
        return std::nullopt;
    }
    const nlohmann::json& v = *answer;
    const auto bad = [&]() {
        failure = HostCallFailure::BadAnswer;
        hostLog(std::string(method.methodName()) + ": the host answered " +
                v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ", not the expected type");
    };
    if constexpr (std::is_void_v<R>) {
        return HostVoid{};
    } else if constexpr (std::same_as<R, bool>) {
        if (v.is_boolean()) {
            return v.get<bool>();
        }
    } else if constexpr (std::same_as<R, int>) {
        if (v.is_number()) {
            const double d = v.get<double>();
            if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
                d <= std::numeric_limits<int>::max()) {
                return static_cast<int>(d);
            }
        }
    } else if constexpr (std::same_as<R, double>) {
        if (v.is_number()) {
            return v.get<double>();
        }
    } else if constexpr (std::same_as<R, std::string>) {
        if (v.is_null()) {
            return std::string();
        }
        if (v.is_string()) {
            return v.get<std::string>();
        }
    } else {
        static_assert(sizeof(R) == 0, "host result must be void, bool, int, double or std::string");
    }
    bad();
    return std::nullopt;
}

template <typename R, typename... Args>
std::optional<std::conditional_t<std::is_void_v<R>, HostVoid, R>> hostCall(const char* className,
                                                                           const char* methodName,
                                                                           const char* signature,
                                                                           const Args&... args) {
    HostCallFailure failure = HostCallFailure::None;
    HostMethod method(className, methodName, signature);
    return hostCall<R>(failure, method, args...);
}
