#pragma once
// Text for the SDL backend: lays a UTF-8 text out in lines (explicit breaks, greedy wrapping at
// the style's width, preferring spaces, else between any two characters as Japanese needs),
// measures it in design points and paints it into textures with SDL2_ttf at the output's pixel
// size, so text stays sharp when the window is scaled; where hinting makes the scaled face wider
// than the laid-out box, it is painted a pixel size smaller, so no glyph falls outside the box. Painted texts
// are cached by text, font, size, style, colour and scale; entries unused for a while are dropped.
//
// Fonts come from the FontResolver; a font that cannot be opened is logged once and its texts
// are measured by an estimate and not drawn. Owned by SdlBackend; main thread only.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/TextStyle.h"
#include "engine/backend/sdl/FontResolver.h"

namespace engine {

class SdlTextRenderer {
public:
    struct Layout {
        std::vector<std::string> lines;
        Size box;  ///< design points, what measureText reports
    };
    struct Painted {
        SDL_Texture* texture = nullptr;  ///< null when nothing can be painted
        int width = 0, height = 0;       ///< pixels
    };

    SdlTextRenderer(SDL_Renderer* renderer, FontResolver& fonts);
    ~SdlTextRenderer();
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    Layout layout(const std::string& utf8, const TextStyle& style);
    /// The text painted in `color` (outline and shadow in theirs) at `scale` pixels per point.
    /// The texture belongs to the cache and stays valid until the next trim().
    Painted paint(const std::string& utf8, const TextStyle& style, Color3B color, float scale);
    /// Drops textures not used during the last `maxAgeFrames` calls of trim, once the cache is big.
    void trim(int maxAgeFrames = 180);

private:
    struct CacheEntry {
        Painted painted;
        uint64_t lastUsed = 0;
    };

    TTF_Font* font(const std::string& path, int pixelSize, int outline);
    /// The pixel size at which every line of `lay` fits `width` pixels and the lines the box's
    /// height at `scale`: the scaled size, or a little less.
    int fittingPixelSize(const std::string& path, const TextStyle& style, const Layout& lay, float scale,
                         int width);
    const std::string& fontPath(const TextStyle& style);

    SDL_Renderer* renderer_;
    FontResolver& fonts_;
    std::unordered_map<std::string, TTF_Font*> openFonts_;
    std::unordered_map<std::string, CacheEntry> cache_;
    uint64_t frame_ = 0;
};

}  // namespace engine
