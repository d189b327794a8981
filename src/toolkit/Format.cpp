/*
 * Turns numbers, dates and printf-style templates into label text. The public number and date
 * helpers sit at the end of the file and build on the formatdetail functions above them. A
 * template goes through formatTextFrom, which copies literal text, parses one placeholder at a
 * time and hands it with the next argument to appendPlaceholder. That function picks the output
 * path from the argument's actual kind, so a mismatch between template and argument is logged and
 * writes nothing instead of reaching the C library. Plain integers and grouped numbers go through
 * std::to_chars, while other numeric forms use snprintf with a rebuilt directive.
 */
#include "toolkit/Format.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

#include "engine/Log.h"

namespace formatdetail {

namespace {

// Inserts "," every three digits into the run of digits that follows an optional sign. Grouping
// only the digits keeps a minus sign or "inf"/"nan" intact ("-123", not "-,123").
std::string groupDigits(std::string_view plain) {
    // Keeps the sign out of the digit count; otherwise "-123" would count as four characters and
    // get a comma after the minus.
    std::size_t start = 0;
    if (!plain.empty() && (plain[0] == '-' || plain[0] == '+')) {
        start = 1;
    }
    std::size_t end = start;
    // Stops at the first non-digit, so a fraction is never grouped: "1234.5" groups "1234" and
    // keeps ".5" as the tail.
    while (end < plain.size() && plain[end] >= '0' && plain[end] <= '9') {
        ++end;
    }
    const std::size_t digits = end - start;
    // The digits > 0 test guards an unsigned subtraction: with no digits, as in "inf", digits - 1
    // would wrap to a huge number and so would the reserve below.
    const std::size_t commas = digits > 0 ? (digits - 1) / 3 : 0;

    std::string out;
    out.reserve(plain.size() + commas);
    out.append(plain.substr(0, start));
    for (std::size_t i = 0; i < digits; ++i) {
        // A comma goes in wherever the digits still to be written form whole groups of three.
        // "1234567" has 7 digits, so commas fall at i = 1 (6 left) and i = 4 (3 left), giving
        // "1,234,567". The i > 0 test prevents a leading comma on "123".
        if (i > 0 && (digits - i) % 3 == 0) {
            out += ',';
        }
        out += plain[start + i];
    }
    out.append(plain.substr(end));
    return out;
}

template <typename T>
std::string groupedInteger(T value) {
    // A 64-bit integer needs at most 20 characters including its sign, so 24 always suffice and
    // the conversion's error code need not be checked. to_chars writes no terminating zero, hence
    // the length taken from result.ptr.
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return groupDigits(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// snprintf that cannot cut: a short result comes from a stack buffer, a longer one is written again
// into the string at exactly the size the first call reported.
template <typename... Args>
void appendPrintf(std::string& out, const char* directive, Args... args) {
    std::array<char, 64> small{};
    // The directive is built from a checked placeholder with a length modifier that matches Args.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int needed = std::snprintf(small.data(), small.size(), directive, args...);
    // A negative result means nothing usable was written; out is left as it was, so the rest of
    // the text still comes through.
    if (needed < 0) {
        logTextProblem("formatText", "the C library rejected a placeholder");
        return;
    }
    const auto size = static_cast<std::size_t>(needed);
    // Strictly less, because snprintf also needs room for its terminating zero: a 64-character
    // result was cut to 63 in the buffer and must take the longer path.
    if (size < small.size()) {
        out.append(small.data(), size);
        return;
    }
    const std::size_t at = out.size();
    // The extra byte holds the terminating zero that snprintf insists on writing; the last resize
    // drops it again so it does not become part of the text.
    out.resize(at + size + 1);
    std::snprintf(out.data() + at, size + 1, directive, args...);
    out.resize(at + size);
#pragma GCC diagnostic pop
}

// One parsed placeholder. A width or precision of -1 means that none was given, which differs from
// precision 0: "%.0f" prints no decimals, while "%f" prints six.
struct Placeholder {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = '\0';
};

// Widths and precisions beyond this are refused rather than allocated.
constexpr int kMaxWidth = 4096;

// Parses the placeholder that starts after the '%' at format[pos]; advances pos past it. Returns
// false when the placeholder is incomplete or uses a form this helper refuses.
bool parsePlaceholder(std::string_view format, std::size_t& pos, Placeholder& out) {
    // Reads a run of digits at pos. The limit is tested after each digit, so value is at most 4096
    // before the next multiplication and cannot overflow. An empty run gives 0, which makes "%.f"
    // mean precision 0, as in printf.
    auto number = [&](int& value) {
        value = 0;
        while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
            value = value * 10 + (format[pos] - '0');
            ++pos;
            if (value > kMaxWidth) {
                return false;
            }
        }
        return true;
    };
    // Zeros in front of the width are taken here as flags, which is why the width test below
    // starts at '1': "%05d" becomes flag "0" and width 5.
    while (pos < format.size() && std::string_view("-+ #0").find(format[pos]) != std::string_view::npos) {
        out.flags += format[pos++];
    }
    if (pos < format.size() && format[pos] >= '1' && format[pos] <= '9' && !number(out.width)) {
        return false;
    }
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        if (!number(out.precision)) {
            return false;
        }
    }
    // The length modifiers of the template are skipped and not kept. The argument carries its own
    // type, so "%hd" and "%lld" print the same value in full.
    while (pos < format.size() && std::string_view("hlLqjzt").find(format[pos]) != std::string_view::npos) {
        ++pos;
    }
    // Forms such as "%*d" or "%1$d" end up here, since '*' and '$' are no conversion letters. pos
    // stays on the offending character, and the caller then treats it as ordinary text.
    if (pos >= format.size() ||
        std::string_view("diuxXocfFeEgGaAsnp").find(format[pos]) == std::string_view::npos) {
        return false;
    }
    out.conversion = format[pos++];
    return true;
}

// Rebuilds the directive in the order printf demands: flags, width, precision, length, conversion.
// The length passed in must match the type given to appendPrintf, for example "ll" for a long
// long, or the variadic call is undefined.
std::string printfDirective(const Placeholder& p, std::string_view length) {
    std::string directive = "%" + p.flags;
    if (p.width >= 0) {
        directive += std::to_string(p.width);
    }
    if (p.precision >= 0) {
        directive += '.';
        directive += std::to_string(p.precision);
    }
    directive += length;
    directive += p.conversion;
    return directive;
}

// Writes a string argument without the C library, so the view needs no terminating zero. Both
// precision and width count bytes, so a Japanese character of three bytes uses up three columns of
// the padding.
void appendText(std::string& out, const Placeholder& p, std::string_view text) {
    if (p.precision >= 0 && text.size() > static_cast<std::size_t>(p.precision)) {
        // The precision counts bytes, as in printf, but never splits a UTF-8 character.
        std::size_t cut = static_cast<std::size_t>(p.precision);
        // Steps back while the first dropped byte is a UTF-8 continuation byte. With "被害" and
        // precision 4, byte 4 lies inside the second character, so cut moves to 3 and only "被"
        // remains.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0U) == 0x80U) {
            --cut;
        }
        text = text.substr(0, cut);
    }
    const std::size_t pad = p.width > 0 && text.size() < static_cast<std::size_t>(p.width)
                                ? static_cast<std::size_t>(p.width) - text.size()
                                : 0;
    const bool left = p.flags.find('-') != std::string::npos;
    if (!left) {
        out.append(pad, ' ');
    }
    out.append(text);
    if (left) {
        out.append(pad, ' ');
    }
}

// Pads already-written digits (with an optional leading '-') to the placeholder's width.
void appendPadded(std::string& out, const Placeholder& p, std::string_view digits) {
    const std::size_t width = p.width > 0 ? static_cast<std::size_t>(p.width) : 0;
    const std::size_t pad = digits.size() < width ? width - digits.size() : 0;
    // The '-' flag is tested before '0' because it wins when both are given, as in printf.
    if (p.flags.find('-') != std::string::npos) {
        out.append(digits);
        out.append(pad, ' ');
    } else if (p.flags.find('0') != std::string::npos) {
        // Zeros belong between the sign and the digits: -42 with "%05d" has a pad of 2 and becomes
        // "-0042", not "00-42".
        const std::size_t sign = !digits.empty() && digits[0] == '-' ? 1 : 0;
        out.append(digits.substr(0, sign));
        out.append(pad, '0');
        out.append(digits.substr(sign));
    } else {
        out.append(pad, ' ');
        out.append(digits);
    }
}

// %d, %02d and their kin are written here without the C library: they fill the labels that
// change every frame.
template <typename T>
bool appendPlainInteger(std::string& out, const Placeholder& p, T value) {
    // Returns false before writing anything, so the caller can fall back to printf without doubled
    // output. A precision or one of the flags '+', ' ' and '#' takes that route.
    if (p.precision >= 0 || p.flags.find_first_not_of("-0") != std::string::npos) {
        return false;
    }
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    appendPadded(out, p,
                 std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
    return true;
}

// Writes one checked placeholder; false when its argument is of the wrong kind.
bool appendPlaceholder(std::string& out, const Placeholder& p, const FormatArg& arg) {
    const auto& value = arg.value();
    switch (p.conversion) {
        case 'd':
        case 'i':
            if (const auto* s = std::get_if<long long>(&value)) {
                if (appendPlainInteger(out, p, *s)) {
                    return true;
                }
                appendPrintf(out, printfDirective(p, "ll").c_str(), *s);
                return true;
            }
            if (const auto* u = std::get_if<unsigned long long>(&value)) {
                if (appendPlainInteger(out, p, *u)) {
                    return true;
                }
                // An unsigned argument under %d switches to 'u', so a value above the signed
                // 64-bit maximum does not print as negative.
                Placeholder asUnsigned = p;
                asUnsigned.conversion = 'u';
                appendPrintf(out, printfDirective(asUnsigned, "ll").c_str(), *u);
                return true;
            }
            return false;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (const auto* s = std::get_if<long long>(&value)) {
                // A negative number shows its full 64-bit pattern: -1 under %x gives sixteen f's,
                // even if the caller passed a narrower type.
                appendPrintf(out, printfDirective(p, "ll").c_str(), static_cast<unsigned long long>(*s));
                return true;
            }
            if (const auto* u = std::get_if<unsigned long long>(&value)) {
                appendPrintf(out, printfDirective(p, "ll").c_str(), *u);
                return true;
            }
            return false;
        case 'c':
            if (const auto* s = std::get_if<long long>(&value)) {
                // No length modifier here, since plain %c takes an int. Only the low byte of the
                // argument is used, so 321 prints the same as 65, "A".
                appendPrintf(out, printfDirective(p, "").c_str(),
                             static_cast<int>(static_cast<unsigned char>(*s)));
                return true;
            }
            if (const auto* u = std::get_if<unsigned long long>(&value)) {
                appendPrintf(out, printfDirective(p, "").c_str(),
                             static_cast<int>(static_cast<unsigned char>(*u)));
                return true;
            }
            return false;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // Integers are accepted as well and widened, so one "L" directive serves every numeric
            // kind.
            long double number = 0;
            if (const auto* f = std::get_if<long double>(&value)) {
                number = *f;
            } else if (const auto* s = std::get_if<long long>(&value)) {
                number = static_cast<long double>(*s);
            } else if (const auto* u = std::get_if<unsigned long long>(&value)) {
                number = static_cast<long double>(*u);
            } else {
                return false;
            }
            appendPrintf(out, printfDirective(p, "L").c_str(), number);
            return true;
        }
        case 's':
            if (const auto* t = std::get_if<std::string_view>(&value)) {
                appendText(out, p, *t);
                return true;
            }
            return false;
        // %p and %n pass the parser but stop here, so neither reaches snprintf; their argument is
        // consumed and nothing is written.
        default:
            return false;
    }
}

}  // namespace

// Writes to the log in debug builds only. In release builds both arguments are discarded, so
// callers must not rely on it for anything but diagnosis.
void logTextProblem(std::string_view where, std::string_view problem) {
#ifndef NDEBUG
    engine::log(std::string(where) + ": " + std::string(problem));
#else
    static_cast<void>(where);
    static_cast<void>(problem);
#endif
}

std::string groupedSigned(long long value) {
    return groupedInteger(value);
}

std::string groupedUnsigned(unsigned long long value) {
    return groupedInteger(value);
}

// Formats with one decimal and grouped whole digits: 1234.56 becomes "1,234.6".
std::string groupedFixed1(long double value) {
    // to_chars always writes the C locale's digits, whatever global locale a library has set. A
    // value that a double holds exactly (every speed the game computes) takes the much faster
    // double conversion; both round the same exact value, so the digits are the same.
    std::array<char, 64> small{};
    const auto asDouble = static_cast<double>(value);
    auto result =
        static_cast<long double>(asDouble) == value
            ? std::to_chars(small.data(), small.data() + small.size(), asDouble, std::chars_format::fixed, 1)
            : std::to_chars(small.data(), small.data() + small.size(), value, std::chars_format::fixed, 1);
    // An error means that the text did not fit the small buffer; the conversion is then repeated
    // from the start in a larger one.
    if (result.ec == std::errc()) {
        return groupDigits(
            std::string_view(small.data(), static_cast<std::size_t>(result.ptr - small.data())));
    }
    // Only values beyond 10^60 get here; the largest long double has under 5000 digits.
    std::string large(5000, '\0');
    result = std::to_chars(large.data(), large.data() + large.size(), value, std::chars_format::fixed, 1);
    large.resize(static_cast<std::size_t>(result.ptr - large.data()));
    return groupDigits(large);
}

// Expands the template with count arguments taken strictly in order. Mistakes never stop the
// expansion: each is logged, and the text around it is still returned.
std::string formatTextFrom(std::string_view format, const FormatArg* args, std::size_t count) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out.append(format.substr(pos));
            break;
        }
        out.append(format.substr(pos, percent - pos));
        pos = percent + 1;
        // "%%" is handled before parsing and uses up no argument.
        if (pos < format.size() && format[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        Placeholder placeholder;
        if (!parsePlaceholder(format, pos, placeholder)) {
            logTextProblem("formatText",
                           "an incomplete or refused placeholder in \"" + std::string(format) + "\"");
            // A refused placeholder is copied as written up to where parsing stopped, and no
            // argument is consumed, so the placeholders after it still match theirs. A lone '%' at
            // the end is kept the same way.
            out.append(format.substr(percent, pos - percent));
            continue;
        }
        // The placeholder is dropped from the output, but the loop goes on, so later literal text
        // still appears.
        if (next >= count) {
            logTextProblem("formatText", "too few arguments for \"" + std::string(format) + "\"");
            continue;
        }
        // The argument counts as used even if its kind is wrong, which keeps the following ones
        // aligned with their placeholders.
        if (!appendPlaceholder(out, placeholder, args[next++])) {
            logTextProblem("formatText", std::string("an argument of the wrong kind for %") +
                                             placeholder.conversion + " in \"" + std::string(format) + "\"");
        }
    }
    if (next < count) {
        logTextProblem("formatText", "unused arguments for \"" + std::string(format) + "\"");
    }
    return out;
}

}  // namespace formatdetail

template std::string getCommaStringFromNumber<unsigned long long>(unsigned long long);
template std::string getCommaStringFromNumber<long double>(long double);
template std::string getCommaStringFromNumber<int>(int);
template std::string getCommaStringFromNumber<double>(double);

std::string getCommaStringFromNumber(unsigned long long value) {
    // The explicit template argument matters: a plain call would prefer this non-template overload
    // and recurse without end. The int and long double overloads below depend on the same thing.
    return getCommaStringFromNumber<unsigned long long>(value);
}

std::string getCommaStringFromNumber(int value) {
    return getCommaStringFromNumber<int>(value);
}

std::string getCommaStringFromNumber(long double value) {
    return getCommaStringFromNumber<long double>(value);
}

// Shortens a count to its largest fitting unit and cuts the remainder without rounding: 12,345,678
// is below 億, so it is divided by 10,000 and gives 1234 with 万. Values under 10,000 are shown
// whole.
std::string getShortCommaStringFromNumber(unsigned long long value) {
    struct Unit {
        unsigned long long size;
        const char* name;
    };
    static constexpr std::array<Unit, 4> kUnits{{
        {10'000'000'000'000'000ULL, "京"},
        {1'000'000'000'000ULL, "兆"},
        {100'000'000ULL, "億"},
        {10'000ULL, "万"},
    }};
    // The first match wins, so the units must stay ordered from largest to smallest; with 万 first,
    // every large count would be shown in 万.
    for (const Unit& unit : kUnits) {
        if (value >= unit.size) {
            return getCommaStringFromNumber(value / unit.size) + unit.name;
        }
    }
    return getCommaStringFromNumber(value);
}

std::optional<std::tm> getLocalTimeFromDate(long date) {
    // Re-read the zone each time: the player may travel while the game runs.
    tzset();
    const std::time_t seconds = static_cast<std::time_t>(date);
    std::tm local{};
    // localtime_r fails when the year does not fit in the int of std::tm; the empty optional makes
    // the caller deal with that.
    if (localtime_r(&seconds, &local) == nullptr) {
        return std::nullopt;
    }
    return local;
}

// Gives local time as year/month/day and time of day, or an empty string when the date cannot be
// converted.
std::string getFullDateString(long date) {
    const std::optional<std::tm> local = getLocalTimeFromDate(date);
    if (!local) {
        formatdetail::logTextProblem("getFullDateString",
                                     "a date beyond the calendar: " + std::to_string(date));
        return {};
    }
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024/03. The year is
    // widened before 1900 is added because tm_year may lie near the top of int, where the sum
    // would overflow.
    return formatText("%d/%02d/%02d %02d:%02d:%02d", static_cast<long long>(local->tm_year) + 1900,
                      local->tm_mon + 1, local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec);
}
