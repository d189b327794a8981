#pragma once
// Turns the font a label asks for into a TrueType file on this machine. A bundled font name
// ("fonts/...ttf") is looked up under the resource root; a system family name ("HiraKakuPro-W6")
// goes through fontconfig, asking for a proportional face that covers Japanese (a face whose Latin
// letters share one width is passed over, so every label is set in the same kind of type). When neither gives
// a readable file the bundled Japanese font is the answer, so every text still has glyphs. Results are cached
// by name. Main thread only.

#include <string>
#include <unordered_map>

namespace engine {

class FontResolver {
public:
    /// `fallback`: full path of the font used when nothing better is found.
    explicit FontResolver(std::string fallback);

    /// A full path to a font file, or the fallback (which may itself be empty when missing).
    const std::string& resolve(const std::string& fontName, bool ttf);

    /// The closest file fontconfig has for `family` that covers Japanese and sets Latin letters
    /// proportionally; empty when there is none.
    static std::string findSystemFont(const std::string& family);

    /// Frees fontconfig's caches; the next lookup loads them again.
    static void releaseSystemFonts();

private:
    std::string fallback_;
    std::unordered_map<std::string, std::string> cache_;
};

}  // namespace engine
