/*
 * Colours without and with alpha that start as opaque white, compare channel by channel and
 * convert into each other.
 */
#pragma once
// Colours as 8-bit channels. Plain values; any thread.

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t ar, uint8_t ag, uint8_t ab) : r(ar), g(ag), b(ab) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    // Defined through == so that the two operators cannot disagree.
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
    static constexpr Color3B yellow() { return {255, 255, 0}; }
    /// The tint of a disabled button.
    static constexpr Color3B gray() { return {166, 166, 166}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    // Adds an alpha to an opaque colour: red with 128 becomes {255, 0, 0, 128}.
    constexpr Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    // Alpha counts too, so two fully transparent colours with different channels are unequal.
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
    // Drops alpha without scaling the channels: {200, 100, 50, 128} gives {200, 100, 50}.
    constexpr Color3B rgb() const { return {r, g, b}; }
};

}  // namespace engine
