// Any bytes must convert to well-formed UTF-16 and back without reading outside the input; valid
// UTF-8 must come back byte for byte, and anything else must settle after one round. The same
// bytes read as UTF-16 code units must keep one unit per unit, with lone surrogates replaced.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/jni/JniUtf16.h"

namespace {

bool isHigh(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLow(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

bool wellFormed(std::u16string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (isHigh(s[i]) && i + 1 < s.size() && isLow(s[i + 1])) {
            ++i;
        } else if (isHigh(s[i]) || isLow(s[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::u16string utf16 = engine::utf8ToUtf16(bytes);
    if (utf16.size() > bytes.size() || !wellFormed(utf16)) {
        std::abort();
    }
    const std::string back = engine::utf16ToUtf8(utf16);
    if (engine::utf8ToUtf16(back) != utf16) {
        std::abort();
    }
    // No replacement appeared: the input was valid and must be given back unchanged.
    if (utf16.find(u'\xFFFD') == std::u16string::npos && back != bytes) {
        std::abort();
    }

    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    }
    const std::u16string settled = engine::utf8ToUtf16(engine::utf16ToUtf8(units));
    if (settled.size() != units.size() || !wellFormed(settled)) {
        std::abort();
    }
    for (size_t i = 0; i < units.size(); ++i) {
        const bool replaced = settled[i] == u'\xFFFD' && (isHigh(units[i]) || isLow(units[i]));
        if (settled[i] != units[i] && !replaced) {
            std::abort();
        }
    }
    return 0;
}
