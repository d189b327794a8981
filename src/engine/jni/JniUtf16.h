#pragma once
// UTF-8 <-> UTF-16 conversion for strings that cross into Java. Java strings are UTF-16; the
// JNI "UTF" calls use modified UTF-8, which garbles characters outside the Basic Multilingual
// Plane (emoji) and rejects invalid bytes, so the bridge converts itself and uses the UTF-16 calls.
//
// Invalid input never fails: each maximal invalid UTF-8 sequence, and each unpaired UTF-16
// surrogate, becomes U+FFFD. Pure functions, any thread.

#include <string>
#include <string_view>

namespace engine {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace engine
