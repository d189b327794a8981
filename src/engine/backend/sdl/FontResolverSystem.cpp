// System fonts through fontconfig (the desktop).
#include "engine/backend/sdl/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <SDL_ttf.h>

#include <string>

namespace engine {

void FontResolver::releaseSystemFonts() {
    FcFini();
}

namespace {

bool scalableFile(const std::string& file) {
    // TTC and OTF files both open in SDL_ttf; other formats (bitmap PCF) do not scale.
    for (const char* ext : {".ttf", ".ttc", ".otf", ".TTF", ".TTC", ".OTF"}) {
        const std::string e{ext};
        if (file.size() > e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

// fontconfig calls many dual-width Japanese faces proportional, yet their Latin letters all
// have one width and look like a terminal beside the game's own font: measure instead.
bool latinIsProportional(const std::string& file) {
    const bool started = TTF_WasInit() > 0;
    if (!started && TTF_Init() != 0)
        return true;  // cannot tell: trust fontconfig
    bool proportional = true;
    if (TTF_Font* f = TTF_OpenFont(file.c_str(), 32)) {
        int narrow = 0, wide = 0;
        if (TTF_SizeUTF8(f, "iiii", &narrow, nullptr) == 0 && TTF_SizeUTF8(f, "MMMM", &wide, nullptr) == 0)
            proportional = narrow < wide;
        TTF_CloseFont(f);
    } else {
        proportional = false;
    }
    if (!started)
        TTF_Quit();
    return proportional;
}

}  // namespace

std::string FontResolver::findSystemFont(const std::string& family) {
    if (!FcInit())
        return {};
    std::string result;
    FcPattern* pattern = FcPatternCreate();
    const auto* fam = reinterpret_cast<const FcChar8*>(family.c_str());
    FcPatternAddString(pattern, FC_FAMILY, fam);
    FcPatternAddInteger(pattern, FC_SPACING, FC_PROPORTIONAL);
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res = FcResultNoMatch;
    // fontconfig orders every face by closeness; the first that draws Japanese with proportional
    // Latin letters wins, since the game's system-font labels are Japanese texts set beside the
    // bundled proportional face.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &res);
    for (int i = 0; sorted && i < sorted->nfont && result.empty(); ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcLangSet* have = nullptr;
        FcChar8* file = nullptr;
        int spacing = FC_PROPORTIONAL;
        if (FcPatternGetInteger(candidate, FC_SPACING, 0, &spacing) == FcResultMatch &&
            spacing != FC_PROPORTIONAL)
            continue;
        const bool japanese =
            FcPatternGetLangSet(candidate, FC_LANG, 0, &have) == FcResultMatch &&
            FcLangSetHasLang(have, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
        if (!japanese || FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        const std::string path = reinterpret_cast<const char*>(file);
        if (scalableFile(path) && latinIsProportional(path))
            result = path;
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    FcLangSetDestroy(langs);
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace engine
