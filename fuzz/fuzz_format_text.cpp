// Any template, however broken, must be filled without reading or writing outside memory, and
// every result must stay within what its arguments and template can produce.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolkit/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view format(reinterpret_cast<const char*>(data), size);
    const std::string text = "ぽむた";
    const std::string out = formatText(format, 18446744073709551615ULL, -1234, 2.5, text, "x", 'c');
    // Widths and precisions are capped at 4096 each, and each of the six arguments fills at most
    // one placeholder, so the text can grow by a bounded amount only.
    if (out.size() > format.size() + 6 * (4096 + 64)) {
        std::abort();
    }
    return 0;
}
