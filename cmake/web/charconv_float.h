#pragma once
// Debian's emscripten ships libc++ 13, whose <charconv> converts integers only. The sources use
// the floating-point forms for texts that must not follow a locale (save values, number texts);
// the browser build gets them here, force-included into every file, with the same results for
// the forms the sources use: fixed/scientific/general with a precision, the shortest text that
// reads back to the same double, and strict parsing (no leading blanks, no '+', no hex).
// The C library of the page has only the C locale, so printf and strtod write and read '.'.
#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace pomuta_charconv {

inline to_chars_result put(char* first, char* last, const char* text, int length) {
    if (length < 0 || length > last - first)
        return {last, errc::value_too_large};
    std::memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc()};
}

inline char conversion(chars_format fmt) {
    switch (fmt) {
        case chars_format::fixed:
            return 'f';
        case chars_format::scientific:
            return 'e';
        case chars_format::hex:
            return 'a';
        default:
            return 'g';
    }
}

}  // namespace pomuta_charconv

inline to_chars_result to_chars(char* first, char* last, long double value, chars_format fmt, int precision) {
    const char pattern[] = {'%', '.', '*', 'L', pomuta_charconv::conversion(fmt), '\0'};
    const int n = std::snprintf(nullptr, 0, pattern, precision, value);
    std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, precision, value);
    return pomuta_charconv::put(first, last, text.data(), n);
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision) {
    return to_chars(first, last, static_cast<long double>(value), fmt, precision);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    char text[40];
    int n = 0;
    for (int digits = 1; digits <= 17; ++digits) {
        n = std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return pomuta_charconv::put(first, last, text, n);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format fmt = chars_format::general) {
    (void)fmt;
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    const std::string text(first, last);
    if (text.find_first_of("xX") != std::string::npos)
        return {first, errc::invalid_argument};
    errno = 0;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

}  // namespace std

#endif
