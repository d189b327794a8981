/*
 * Converts strings between UTF-8 and UTF-16 by decoding each character to a code point and
 * encoding it again. In both directions the main loop validates and decodes, while the small
 * append helpers only encode and trust the code point they are given. Input that cannot be decoded
 * takes the replacement path and the loop moves on by at least one unit, so a conversion always
 * reaches the end of its input. The functions keep no state between calls.
 */
#include "engine/jni/JniUtf16.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Code points from 0x10000 up become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose top
// ten bits (0x3D) give 0xD83D and low ten bits (0x200) give 0xDE00.
void appendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool isContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a sequence of one to three bytes yields one unit, four bytes yield
    // two, and a replacement uses up at least one byte.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<uint8_t>(utf8[i]);
        if (b0 < 0x80) {
            out += static_cast<char16_t>(b0);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and values above U+10FFFF (the well-formed table of Unicode 3.9).
        size_t len = 0;
        uint8_t lo = 0x80;
        uint8_t hi = 0xBF;
        char32_t c = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2;
            c = b0 & 0x1Fu;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3;
            c = b0 & 0x0Fu;
            // A second byte below 0xA0 after 0xE0 would encode a value under 0x800, which has a
            // shorter form; one above 0x9F after 0xED would land in the surrogates.
            if (b0 == 0xE0) {
                lo = 0xA0;
            } else if (b0 == 0xED) {
                hi = 0x9F;
            }
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4;
            c = b0 & 0x07u;
            if (b0 == 0xF0) {
                lo = 0x90;
            } else if (b0 == 0xF4) {
                hi = 0x8F;
            }
        } else {
            // Reached by stray continuation bytes, by 0xC0 and 0xC1 (only overlong forms start
            // with them) and by 0xF5 and up.
            out += static_cast<char16_t>(kReplacement);
            ++i;
            continue;
        }
        size_t used = 1;
        bool ok = true;
        for (; used < len; ++used) {
            if (i + used >= n) {
                ok = false;
                break;
            }
            const auto b = static_cast<uint8_t>(utf8[i + used]);
            const bool inRange = used == 1 ? (b >= lo && b <= hi) : isContinuation(b);
            if (!inRange) {
                ok = false;
                break;
            }
            c = (c << 6) | (b & 0x3Fu);
        }
        if (ok) {
            appendUtf16(out, c);
        } else {
            // The maximal valid prefix (lead byte plus the continuations read) becomes one U+FFFD.
            out += static_cast<char16_t>(kReplacement);
        }
        // The byte that broke the sequence is not counted in `used`, so it is read again as a
        // possible lead: E2 82 41 gives U+FFFD and then "A".
        i += used;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // One unit needs at most three bytes, and a surrogate pair needs four for its two units.
    out.reserve(utf16.size() * 3);
    const size_t n = utf16.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t u = utf16[i];
        if (u < 0xD800 || u > 0xDFFF) {
            appendUtf8(out, u);
        } else if (u <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                               (static_cast<char32_t>(utf16[i + 1]) - 0xDC00);
            appendUtf8(out, c);
            ++i;
        } else {
            appendUtf8(out, kReplacement);
        }
    }
    return out;
}

}  // namespace engine
