#pragma once
// Number and date texts, and the one helper that fills printf-style text templates. Every count,
// price, speed and date the player sees goes through here. The functions keep no state and touch
// nothing but their arguments (the date functions also read the local time zone). Main thread
// only for the date functions (they re-read the zone with tzset); the rest may run anywhere.
// Results are UTF-8 strings returned by value. The node tags live in Tags.h, included here.

#include <array>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "toolkit/Tags.h"

namespace formatdetail {

std::string groupedSigned(long long value);
std::string groupedUnsigned(unsigned long long value);
std::string groupedFixed1(long double value);

/// One argument of formatText, kept by kind so that each placeholder is checked against it.
/// String arguments are viewed, not copied: they must outlive the formatText call. The
/// constructors are implicit on purpose: formatText builds one from each argument of its pack.
class FormatArg {
public:
    template <typename T>
    requires std::is_integral_v<T> FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            value_ = static_cast<long long>(value);
        } else {
            value_ = static_cast<unsigned long long>(value);
        }
    }
    template <typename T>
    requires std::is_floating_point_v<T> FormatArg(T value) : value_(static_cast<long double>(value)) {}
    FormatArg(const char* text) : value_(text ? std::string_view(text) : std::string_view()) {}
    FormatArg(const std::string& text) : value_(std::string_view(text)) {}
    FormatArg(std::string_view text) : value_(text) {}

    using Value = std::variant<long long, unsigned long long, long double, std::string_view>;
    const Value& value() const { return value_; }

private:
    Value value_;
};

std::string formatTextFrom(std::string_view format, const FormatArg* args, std::size_t count);

/// Debug builds write the problem to stderr; release builds stay silent.
void logTextProblem(std::string_view where, std::string_view problem);

}  // namespace formatdetail

/// Fills a printf-style template ("%d", "%02d", "%s", "%.1f", "%%", flags, width and precision)
/// into a string of exactly the needed size. Each placeholder is checked against the kind of its
/// argument (integers for d i u x X o c, numbers for f e g a, texts for s; length modifiers such
/// as l or ll are accepted and ignored because the argument's own type is known). A text's
/// precision counts bytes but never splits a UTF-8 character. A placeholder without a matching
/// argument, or of an unsafe kind (%n, %p), is left empty; an incomplete or unknown one (a "*"
/// width, a lone "%") is kept as written. Both are logged in debug builds.
template <typename... Args>
std::string formatText(std::string_view format, const Args&... args) {
    const std::array<formatdetail::FormatArg, sizeof...(Args)> list{formatdetail::FormatArg(args)...};
    return formatdetail::formatTextFrom(format, list.data(), list.size());
}

/// Digits grouped by "," every three; floating values keep exactly one digit after the point,
/// rounded as fixed-point output rounds (1234.56 gives 1,234.6, 2.0 gives 2.0). A minus sign stays
/// in front of the digits ("-1,234"). One template for every arithmetic type except bool.
template <typename T>
requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) std::string getCommaStringFromNumber(T value) {
    if constexpr (std::is_floating_point_v<T>) {
        return formatdetail::groupedFixed1(static_cast<long double>(value));
    } else if constexpr (std::is_signed_v<T>) {
        return formatdetail::groupedSigned(static_cast<long long>(value));
    } else {
        return formatdetail::groupedUnsigned(static_cast<unsigned long long>(value));
    }
}

extern template std::string getCommaStringFromNumber<unsigned long long>(unsigned long long);
extern template std::string getCommaStringFromNumber<long double>(long double);
extern template std::string getCommaStringFromNumber<int>(int);
extern template std::string getCommaStringFromNumber<double>(double);

/// Hero counts, prices and totals.
std::string getCommaStringFromNumber(unsigned long long value);
/// Small counts (taps, kills, items).
std::string getCommaStringFromNumber(int value);
/// Production speeds per second.
std::string getCommaStringFromNumber(long double value);

/// The count in its largest Japanese unit (万, 億, 兆, 京), the remainder dropped, never rounded:
/// 12,340,000 gives "1,234万", 123,456,789 gives "1億", 9,999 gives "9,999".
std::string getShortCommaStringFromNumber(unsigned long long value);

/// Seconds since the epoch as local time, or nothing when the date cannot be represented.
std::optional<std::tm> getLocalTimeFromDate(long date);

/// "2016/03/07 09:05:00" in local time; an empty text when the date cannot be represented.
std::string getFullDateString(long date);
