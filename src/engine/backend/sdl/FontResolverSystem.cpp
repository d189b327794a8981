// System fonts through fontconfig (the desktop).
#include "engine/backend/sdl/FontResolver.h"

#include <fontconfig/fontconfig.h>

namespace engine {

void FontResolver::releaseSystemFonts() {
    FcFini();
}

std::string FontResolver::findSystemFont(const std::string& family) {
    if (!FcInit())
        return {};
    std::string result;
    FcPattern* pattern = FcPatternCreate();
    const auto* fam = reinterpret_cast<const FcChar8*>(family.c_str());
    FcPatternAddString(pattern, FC_FAMILY, fam);
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    if (match) {
        // fontconfig always returns some face; keep it only when it can draw Japanese, since the
        // game's system-font labels are Japanese texts.
        FcLangSet* have = nullptr;
        FcChar8* file = nullptr;
        bool japanese = FcPatternGetLangSet(match, FC_LANG, 0, &have) == FcResultMatch &&
                        FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
        if (japanese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            std::string candidate = reinterpret_cast<const char*>(file);
            // TTC and OTF files both open in SDL_ttf; other formats (bitmap PCF) do not scale.
            auto endsWith = [&](const char* ext) {
                std::string e{ext};
                return candidate.size() > e.size() &&
                       candidate.compare(candidate.size() - e.size(), e.size(), e) == 0;
            };
            if (endsWith(".ttf") || endsWith(".ttc") || endsWith(".otf") || endsWith(".TTF") ||
                endsWith(".OTF")) {
                result = candidate;
            }
        }
        FcPatternDestroy(match);
    }
    FcLangSetDestroy(langs);
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace engine
