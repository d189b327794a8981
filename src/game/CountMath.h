#pragma once
// Arithmetic on hero counts and dates that never wraps or overflows: counts saturate at
// 2^64 - 1, doubles become counts through one checked conversion, dates are computed in 64 bits
// and clamped back to the signed 32-bit range. Used by the rules of game/ and by the screens
// where they grow a counter of the game.

#include <cmath>
#include <cstdint>
#include <limits>

namespace countmath {

inline constexpr uint64_t MAX_COUNT = std::numeric_limits<uint64_t>::max();

/// Truncates toward zero; NaN and negatives give 0, values at or above 2^64 give 2^64 - 1.
inline uint64_t toCount(double x) {
    if (!(x > 0.0))
        return 0;
    if (x >= 18446744073709551616.0)
        return MAX_COUNT;
    return static_cast<uint64_t>(x);
}

inline uint64_t addSaturating(uint64_t a, uint64_t b) {
    return a > MAX_COUNT - b ? MAX_COUNT : a + b;
}

inline uint64_t mulSaturating(uint64_t a, uint64_t b) {
    if (a != 0 && b > MAX_COUNT / a)
        return MAX_COUNT;
    return a * b;
}

/// Adds one to a 32-bit counter, stopping at its maximum.
inline void incrementSaturating(int32_t& counter) {
    if (counter < std::numeric_limits<int32_t>::max())
        ++counter;
}

inline int32_t clampDate(int64_t date) {
    if (date > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (date < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(date);
}

/// to - from in seconds, 0 when the clock went backwards.
inline double spanSeconds(int32_t from, int32_t to) {
    const int64_t span = int64_t{to} - int64_t{from};
    return span > 0 ? static_cast<double>(span) : 0.0;
}

/// Truncates toward zero into the signed 32-bit range; NaN gives 0.
inline int32_t toDate(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

/// (low + high x 2^32) / 2^64, the canonical 53-bit draw from two generator outputs, kept
/// strictly below 1 (the sum rounds up to 2^64 for the largest outputs).
inline double unitFromPair(uint32_t low, uint32_t high) {
    // Multiplying by 2^-64 is exact, so it equals the division by 2^64, only faster.
    const double r = (static_cast<double>(low) + static_cast<double>(high) * 4294967296.0) * 0x1p-64;
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);
}

/// r x (b - a + 1) + a truncated toward zero, never outside [a, b]; a when b < a.
inline int intInRange(double r, int a, int b) {
    const double span = static_cast<double>(int64_t{b} - int64_t{a} + 1);
    const double x = r * span + static_cast<double>(a);
    if (!(x > static_cast<double>(a)))
        return a;
    if (x >= static_cast<double>(b))
        return b;
    return static_cast<int>(x);
}

}  // namespace countmath
