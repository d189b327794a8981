/*
 * Paints text through two caches, one of opened fonts and one of finished textures. A call to
 * paint() builds a key from all its inputs and returns the cached texture on a hit. On a miss,
 * layout() breaks the text into lines at the design size, fittingPixelSize() picks the size for
 * the scaled output, and the lines are blended onto a canvas that becomes the texture. Failures
 * are cached like successes, so they are not retried on each call. trim() advances the frame
 * counter that gives cache entries their age, so it has to be called regularly.
 */
#include "engine/backend/sdl/SdlTextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

// Byte length of the UTF-8 sequence starting with `lead` (1 for stray bytes, so bad input
// cannot stall the loop).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // Lead bytes of 0xF8 and above also reach this test and count as single stray bytes. A kana
    // such as 'ぽ' starts with 0xE3 and gives 3.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // A sequence cut off by the end of the string is shortened to what is left: a final 0xE3
        // 0x81 gives min(3, 2) = 2. The result is at least 1, so the loop advances.
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

int toPixels(float points) {
    return std::max(1, static_cast<int>(std::lround(points)));
}

// Source-over of a straight-alpha ARGB8888 surface onto another, at (x, y) of the destination.
// SDL's own blit darkens anti-aliased edges on a transparent target.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    // Both surfaces must be 32-bit ARGB8888. Pixels outside the destination are skipped, so x and
    // y may be negative.
    for (int sy = 0; sy < src->h; ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst->h)
            continue;
        // The pitch is in bytes and may exceed four times the width, so the row is found by byte
        // arithmetic before the cast.
        const auto* srow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                             static_cast<ptrdiff_t>(sy) * src->pitch);
        auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                                 static_cast<ptrdiff_t>(dy) * dst->pitch);
        for (int sx = 0; sx < src->w; ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst->w)
                continue;
            const uint32_t s = srow[sx];
            const uint32_t sa = s >> 24;
            if (sa == 0)
                continue;
            const uint32_t d = drow[dx];
            const uint32_t da = d >> 24;
            if (sa == 255 || da == 0) {
                drow[dx] = s;
                continue;
            }
            // sa is at least 1 here, so outA is not zero when channel() divides by it. With sa 128
            // over an opaque pixel: 128 + 255 * 127 / 255 = 255, still opaque.
            const uint32_t outA = sa + da * (255 - sa) / 255;
            auto channel = [&](int shift) {
                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return ((sc * sa + dc * da * (255 - sa) / 255) / outA) << shift;
            };
            drow[dx] = (outA << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}

// The caller owns the returned surface and gets null on failure. The conversion guarantees the
// pixel layout that blendOver() reads.
SDL_Surface* renderLine(TTF_Font* f, const std::string& line, Color3B c) {
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!raw)
        return nullptr;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return conv;
}

}  // namespace

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* renderer, FontResolver& fonts)
    : renderer_(renderer), fonts_(fonts) {}

// Must run while the renderer and SDL_ttf are still up: destroying the renderer would free its
// textures first, and fonts cannot be closed after TTF_Quit.
SdlTextRenderer::~SdlTextRenderer() {
    for (auto& [key, entry] : cache_) {
        if (entry.painted.texture)
            SDL_DestroyTexture(entry.painted.texture);
    }
    for (auto& [key, f] : openFonts_) {
        if (f)
            TTF_CloseFont(f);
    }
}

const std::string& SdlTextRenderer::fontPath(const TextStyle& style) {
    return fonts_.resolve(style.font, style.ttf);
}

// The outline width is a setting of the opened font, so outlined and plain faces of one size are
// separate entries. A failed open is stored as null and not tried again.
TTF_Font* SdlTextRenderer::font(const std::string& path, int pixelSize, int outline) {
    const std::string key = path + "|" + std::to_string(pixelSize) + "|" + std::to_string(outline);
    auto it = openFonts_.find(key);
    if (it != openFonts_.end())
        return it->second;
    TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!f) {
        // The message is keyed by path alone, so further sizes of the same missing font add no
        // more lines to the log.
        logOnce("font:" + path, "text: cannot open font '" + path +
                                    "': " + (path.empty() ? "no font found" : TTF_GetError()) +
                                    "; its texts are not drawn");
    } else if (outline > 0) {
        TTF_SetFontOutline(f, outline);
    }
    openFonts_.emplace(key, f);
    return f;
}

// Works at the design size and knows nothing of the output scale, so a text breaks at the same
// places however large the window is.
SdlTextRenderer::Layout SdlTextRenderer::layout(const std::string& utf8, const TextStyle& style) {
    Layout out;
    const int px = toPixels(style.size);
    TTF_Font* f = font(fontPath(style), px, 0);
    // Measures the whole string instead of adding up characters, since kerning makes the two
    // differ. Without a font, at size 20, "ab" counts as 20 points and "ぽむた" as 60.
    auto width = [&](const std::string& s) -> float {
        if (s.empty())
            return 0;
        int w = 0, h = 0;
        if (f && TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0)
            return static_cast<float>(w);
        float estimate = 0;  // no font: the same estimate as the null backend
        for (const auto& cp : codePoints(s))
            estimate += (cp.size() == 1 ? 0.5f : 1.0f) * style.size;
        return estimate;
    };

    // Starting with one line means an empty text still gets a box one line high. The pointer has
    // to be set again after each emplace_back, which may move the lines in memory.
    out.lines.emplace_back();
    std::string* line = &out.lines.back();
    for (const std::string& cp : codePoints(utf8)) {
        if (cp == "\n") {
            line = &out.lines.emplace_back();
            continue;
        }
        // A line takes at least one character even if that is too wide, so a very narrow box
        // cannot produce endless empty lines. The outline takes room on both sides: width 100 with
        // outline 2 leaves 96.
        if (style.width > 0 && !line->empty() && width(*line + cp) > style.width - 2 * style.outline) {
            // Break after the last space when the line has one (words of Latin text stay whole),
            // else right here.
            const size_t space = line->rfind(' ');
            // The unfinished word moves down: if "hello wor" has no room for "l", the line becomes
            // "hello" and the next starts with "wor", then gets the "l". The copy is taken before
            // the line is cut and before the vector grows.
            std::string carry;
            if (space != std::string::npos && cp != " ") {
                carry = line->substr(space + 1);
                line->erase(space);
            }
            // A space that does not fit is itself the break, so it is dropped instead of indenting
            // the next line.
            if (cp == " ") {
                line = &out.lines.emplace_back();
                continue;
            }
            line = &out.lines.emplace_back(carry);
        }
        *line += cp;
    }

    float widest = 0;
    for (const auto& l : out.lines)
        widest = std::max(widest, width(l));
    // A size set in the style wins over the measured one. Without a font, two lines at size 20
    // with no outline are 2 * 25 = 50 high.
    const float lineHeight = f ? static_cast<float>(TTF_FontLineSkip(f)) : style.size * 1.25f;
    out.box.width = style.width > 0 ? style.width : widest + 2 * style.outline;
    out.box.height = style.height > 0 ? style.height
                                      : lineHeight * static_cast<float>(out.lines.size()) + 2 * style.outline;
    return out;
}

int SdlTextRenderer::fittingPixelSize(const std::string& path, const TextStyle& style, const Layout& lay,
                                      float scale, int width) {
    // The box was laid out at the design size; hinted at another size a face comes out a little
    // wider or narrower than the box times the scale, and a line wider than its box would lose
    // its first or last glyph. Step down until every line fits in the box and the lines in its
    // height.
    const int designPx = toPixels(style.size);
    TTF_Font* design = font(path, designPx, 0);
    int px = toPixels(style.size * scale);
    // At scale 1, compared in thousandths, the face is the one the box was measured with, so no
    // search is needed.
    if (!design || std::lround(scale * 1000) == 1000)
        return px;
    const auto lines = static_cast<int>(lay.lines.size());
    // One pixel of slack is added for rounding: a line skip of 29, two lines and scale 1.5 give 87
    // + 1 = 88.
    const int textHeight =
        static_cast<int>(std::ceil(static_cast<float>(TTF_FontLineSkip(design) * lines) * scale)) + 1;
    // The search gives up at three quarters of the size. From 36 it tries 36 down to 28, and if
    // none fits it returns 27 without measuring it.
    const int smallest = std::max(1, px * 3 / 4);
    for (; px > smallest; --px) {
        TTF_Font* f = font(path, px, 0);
        if (!f)
            break;
        bool fits = TTF_FontLineSkip(f) * lines <= textHeight;
        for (size_t i = 0; fits && i < lay.lines.size(); ++i) {
            int lw = 0;
            // A line that cannot be measured counts as not fitting, which moves the search on to
            // the next smaller size.
            fits = lay.lines[i].empty() ||
                   (TTF_SizeUTF8(f, lay.lines[i].c_str(), &lw, nullptr) == 0 && lw <= width);
        }
        if (fits)
            break;
    }
    return px;
}

SdlTextRenderer::Painted SdlTextRenderer::paint(const std::string& utf8, const TextStyle& style,
                                                Color3B color, float scale) {
    const std::string& path = fontPath(style);
    std::string key;
    key.reserve(utf8.size() + path.size() + 96);
    key += utf8;
    key += '\x1f';
    key += path;
    // Whatever changes the pixels has to be part of the key; a style field left out would bring
    // back a texture painted with the old value.
    char buf[160];
    std::snprintf(
        buf, sizeof buf, "|%g|%d%d|%g|%g|%g|%02x%02x%02x%02x|%d|%g,%g|%02x%02x%02x%02x|%02x%02x%02x|%g",
        static_cast<double>(style.size), static_cast<int>(style.hAlign), static_cast<int>(style.vAlign),
        static_cast<double>(style.width), static_cast<double>(style.height),
        static_cast<double>(style.outline), style.outlineColor.r, style.outlineColor.g, style.outlineColor.b,
        style.outlineColor.a, style.shadow ? 1 : 0, static_cast<double>(style.shadowOffset.x),
        static_cast<double>(style.shadowOffset.y), style.shadowColor.r, style.shadowColor.g,
        style.shadowColor.b, style.shadowColor.a, color.r, color.g, color.b, static_cast<double>(scale));
    key += buf;

    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return it->second.painted;
    }

    Painted painted;
    const Layout lay = layout(utf8, style);
    // An outline is at least one pixel, so it does not vanish in a small window: 0.5 points at
    // scale 0.5 would round to 0.
    const int outlinePx =
        style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline * scale))) : 0;
    const int w = static_cast<int>(std::ceil(lay.box.width * scale));
    const int h = static_cast<int>(std::ceil(lay.box.height * scale));
    const int px = fittingPixelSize(path, style, lay, scale, w - 2 * outlinePx);
    TTF_Font* f = font(path, px, 0);
    TTF_Font* fo = outlinePx > 0 ? font(path, px, outlinePx) : nullptr;
    if (f && w > 0 && h > 0) {
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (canvas) {
            SDL_FillRect(canvas, nullptr, 0);
            const int lineSkip = TTF_FontLineSkip(f);
            const int textHeight = lineSkip * static_cast<int>(lay.lines.size());
            // This is the top position; the other alignments replace it. Centred, two lines of 24
            // in a height of 60 start at (60 - 48) / 2 = 6.
            int y = outlinePx;
            if (style.vAlign == TextVAlignment::CENTER)
                y = (h - textHeight) / 2;
            if (style.vAlign == TextVAlignment::BOTTOM)
                y = h - textHeight - outlinePx;
            const int shadowDx = static_cast<int>(std::lround(style.shadowOffset.x * scale));
            // The style's y axis points up and the surface's down, hence the sign: an offset of
            // (2, -2) at scale 1.5 becomes 3 right and 3 down.
            const int shadowDy = static_cast<int>(std::lround(-style.shadowOffset.y * scale));
            for (const std::string& line : lay.lines) {
                if (!line.empty()) {
                    SDL_Surface* body = renderLine(f, line, color);
                    if (body) {
                        int x = outlinePx;
                        if (style.hAlign == TextHAlignment::CENTER)
                            x = (w - body->w) / 2;
                        if (style.hAlign == TextHAlignment::RIGHT)
                            x = w - body->w - outlinePx;
                        if (style.shadow) {
                            // With an outline, the outlined face casts the shadow. Its glyphs
                            // reach outlinePx further on each side, so it is moved back by that
                            // much to line up with the body.
                            if (SDL_Surface* s = renderLine(fo ? fo : f, line, style.shadowColor.rgb())) {
                                blendOver(canvas, s, x + shadowDx - (fo ? outlinePx : 0),
                                          y + shadowDy - (fo ? outlinePx : 0));
                                SDL_FreeSurface(s);
                            }
                        }
                        if (fo) {
                            if (SDL_Surface* o = renderLine(fo, line, style.outlineColor.rgb())) {
                                blendOver(canvas, o, x - outlinePx, y - outlinePx);
                                SDL_FreeSurface(o);
                            }
                        }
                        // The body goes on last, over its outline and shadow.
                        blendOver(canvas, body, x, y);
                        SDL_FreeSurface(body);
                    }
                }
                // Empty lines advance too, which keeps blank rows in the text.
                y += lineSkip;
            }
            painted.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
            if (painted.texture) {
                SDL_SetTextureBlendMode(painted.texture, SDL_BLENDMODE_BLEND);
                painted.width = w;
                painted.height = h;
            } else {
                // Typically a text box larger than the renderer's biggest texture.
                logOnce("text-texture:" + utf8.substr(0, 40),
                        "text: cannot make a " + std::to_string(w) + " x " + std::to_string(h) +
                            " texture for '" + utf8.substr(0, 40) + "' (" + SDL_GetError() + "); not drawn");
            }
            SDL_FreeSurface(canvas);
        }
    }
    // Stored even when the texture is null, so a text that cannot be painted does not repeat all
    // this work on the next call.
    cache_[key] = CacheEntry{painted, frame_};
    return painted;
}

void SdlTextRenderer::trim(int maxAgeFrames) {
    // Counted before the early return, so entries keep ageing while the cache is small.
    ++frame_;
    if (cache_.size() < 256)
        return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // With the limit at 180, an entry last used at frame 100 stays through frame 280 and goes
        // at 281.
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(maxAgeFrames)) {
            if (it->second.painted.texture)
                SDL_DestroyTexture(it->second.painted.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
