/*
 * Draws the game's pictures and text through SDL, plays its sound through SdlAudio and turns SDL
 * input into DesktopEvents. create runs init, which sets up either a window or, when headless, a
 * surface in memory. A frame runs from beginFrame to endFrame: quads and text collect in one
 * batch, which flush sends to the renderer when the texture, the blend mode or the clip changes.
 * updateViewport fits the fixed design area into the output, and drawing, clipping, input and
 * pixel reads all convert through that viewport. waitForNextFrame then paces the loop.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#if defined(POMUTA_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/backend/sdl/FontResolver.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlTextRenderer.h"
#include "engine/backend/sdl/SdlWindowIcon.h"

namespace engine {

namespace {

// SDL's PNG writer does not check the close of its file, so a full disk passed for success and
// left a truncated picture. The picture is encoded in memory and written here with every write
// and the close checked; a partial file is removed. Returns an empty string or why it failed.
std::string writePng(SDL_Surface* surface, const std::string& path) {
    std::vector<unsigned char> bytes;
    // A hand-made stream whose write appends to bytes. The vector lives on this stack frame, so
    // the stream must be finished before the function returns; the last argument of IMG_SavePNG_RW
    // makes that call close it, and close frees it.
    SDL_RWops* sink = SDL_AllocRW();
    if (sink == nullptr)
        return SDL_GetError();
    sink->hidden.unknown.data1 = &bytes;
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
        const auto* p = static_cast<const unsigned char*>(data);
        out->insert(out->end(), p, p + size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    if (IMG_SavePNG_RW(surface, sink, 1) != 0)
        return IMG_GetError();

    // Cleared so that a failure which sets no errno is still told apart; the last line then
    // reports EIO rather than "Success".
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return std::strerror(errno);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // errno is copied after the first step that failed, because the fclose below runs in any case
    // and may overwrite it. A later step replaces err only when the steps before it succeeded.
    int err = errno;
    const bool flushed = written && std::fflush(f) == 0;
    if (written && !flushed)
        err = errno;
    const bool closed = std::fclose(f) == 0;
    if (written && flushed && !closed)
        err = errno;
    if (written && flushed && closed)
        return {};
    std::error_code ec;
    // Only a regular file is removed, so a path that names something else, such as a device, stays
    // in place.
    if (std::filesystem::is_regular_file(path, ec))
        std::filesystem::remove(path, ec);
    return std::strerror(err != 0 ? err : EIO);
}

// Whether every pixel is fully opaque (backgrounds, bands): such pictures need no blending.
bool isOpaque(SDL_Surface* image) {
    // With neither an alpha channel nor a palette, a colour key is the one thing that can make
    // pixels transparent. Palette entries can carry alpha of their own, so those pictures go
    // through the pixel check below.
    if (!image->format->Amask && !image->format->palette)
        return SDL_HasColorKey(image) == SDL_FALSE;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ARGB8888, 0);
    // Answering false costs only speed: the picture is then blended, which looks right for opaque
    // pixels too.
    if (!argb)
        return false;
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        // Rows are stepped by pitch in bytes, since a surface may pad its rows. In ARGB8888 the
        // alpha is the top byte of the 32-bit value, hence the shift by 24.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0xFF) {
                opaque = false;
                break;
            }
        }
    }
    SDL_FreeSurface(argb);
    return opaque;
}

// The design area in the units the game draws in. Its origin is the bottom left corner and y grows
// upwards, while SDL's pixels grow downwards; toPixels and designPoint in translate do the flip.
constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;
constexpr double kFrameSeconds = 1.0 / 60.0;

SDL_Color toSdl(Color4B c) {
    return SDL_Color{c.r, c.g, c.b, c.a};
}

// Room left for the window manager's title bar and borders below the picture.
constexpr int kFrameAllowance = 48;
constexpr double kSmallestScale = 0.25;  // the window's minimum size

// SDL writes the title's UTF-8 bytes into WM_NAME typed as Latin-1 STRING, so window lists that
// read that property show mojibake. Xlib encodes it properly (COMPOUND_TEXT for Japanese).
void setLegacyWindowTitle(SDL_Window* window, const std::string& title) {
#if defined(POMUTA_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the structure, so it must be set
    // before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return;
    char* list[] = {const_cast<char*>(title.c_str())};
    XTextProperty property{};
    // Only negative results are errors. A positive one counts the characters that could not be
    // converted, and the property is still usable then.
    if (Xutf8TextListToTextProperty(info.info.x11.display, list, 1, XStdICCTextStyle, &property) < Success)
        return;
    XSetWMName(info.info.x11.display, info.info.x11.window, &property);
    XSetWMIconName(info.info.x11.display, info.info.x11.window, &property);
    // Xlib allocated the value and the window has its own copy by now. The flush sends the
    // requests at once instead of leaving them in Xlib's buffer.
    XFree(property.value);
    XFlush(info.info.x11.display);
#else
    (void)window;
    (void)title;
#endif
}

// OpenGL whose pixels the CPU computes. The renderer's context is current after its creation.
bool softwareOpenGl(const SDL_RendererInfo& info) {
    // Comparing six characters accepts "opengl", "opengles" and "opengles2" alike; another
    // renderer has no GL context to ask.
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
    if (!name)
        return false;
    const std::string renderer = reinterpret_cast<const char*>(name);
    // Names by which CPU implementations of OpenGL report themselves. The match is on part of the
    // string because drivers add versions and processor details around the name.
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"}) {
        if (renderer.find(soft) != std::string::npos)
            return true;
    }
    return false;
}

// Collects the area of each display that is left beside panels and docks. A display that cannot be
// queried is skipped, and when SDL reports an error instead of a count the list stays empty, which
// fitWindowToScreens accepts.
std::vector<ScreenArea> usableScreens() {
    std::vector<ScreenArea> out;
    const int displays = SDL_GetNumVideoDisplays();
    for (int i = 0; i < displays; ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) == 0 && b.w > 0 && b.h > 0)
            out.push_back({b.x, b.y, b.w, b.h});
    }
    return out;
}

}  // namespace

// Chooses the window's scale and frame corner so that it fits on one screen. A scale of zero or
// less asks for the largest that fits. With a saved position the window stays on the screen it
// overlapped most and is pushed back inside it; without one, placed is left alone and init centres
// the window.
FittedWindow fitWindowToScreens(double scale, std::optional<int> x, std::optional<int> y,
                                const std::vector<ScreenArea>& screens) {
    FittedWindow fit;
    // A first guess, used to measure the overlap with the screens. It is the final value only when
    // there are no screens to fit to, where neither the upper nor the lower bound is applied.
    fit.scale = scale > 0 ? scale : 1.0;
    if (screens.empty()) {
        fit.placed = x && y;
        fit.x = x.value_or(0);
        fit.y = y.value_or(0);
        return fit;
    }
    // The screen under most of the window as it was; the first one when it is on none.
    const ScreenArea* screen = &screens.front();
    if (x && y) {
        const int w = static_cast<int>(std::lround(kDesignWidth * fit.scale));
        const int h = static_cast<int>(std::lround(kDesignHeight * fit.scale)) + kFrameAllowance;
        // Starting from zero with a strict comparison keeps the first screen when nothing
        // overlaps, and the earlier one on a tie.
        long best = 0;
        for (const ScreenArea& s : screens) {
            // Width and height of the overlap, each held at zero. Without that, two negative
            // lengths would multiply to a positive area for a screen the window does not touch.
            const long ow = std::max(0, std::min(*x + w, s.x + s.w) - std::max(*x, s.x));
            const long oh = std::max(0, std::min(*y + h, s.y + s.h) - std::max(*y, s.y));
            if (ow * oh > best) {
                best = ow * oh;
                screen = &s;
            }
        }
    }
    // A usable area of 1920 by 1040 gives min((1040 - 48) / 1136, 1920 / 640), about 0.873. A
    // saved scale of 1 shrinks to that, and the window becomes 559 wide and 992 + 48 = 1040 high.
    const double largest = std::min((screen->h - kFrameAllowance) / static_cast<double>(kDesignHeight),
                                    screen->w / static_cast<double>(kDesignWidth));
    // The lower bound wins over the screen: on a very small display the window may be larger than
    // the area it is placed in.
    fit.scale = std::max(kSmallestScale, scale > 0 ? std::min(scale, largest) : largest);
    if (x && y) {
        const int w = static_cast<int>(std::lround(kDesignWidth * fit.scale));
        const int h = static_cast<int>(std::lround(kDesignHeight * fit.scale)) + kFrameAllowance;
        fit.placed = true;
        // The right and bottom limits are applied first, the left and top ones last, so a window
        // too large for the screen keeps its top left corner visible. In the example above a saved
        // x of 1800 becomes 1920 - 559 = 1361, and y can only be the top of the screen.
        fit.x = std::max(screen->x, std::min(*x, screen->x + screen->w - w));
        fit.y = std::max(screen->y, std::min(*y, screen->y + screen->h - h));
    }
    return fit;
}

// Returns null with error filled in when init fails. The half-built backend is destroyed on the
// way out, so its destructor has to cope with whatever init had not reached yet.
std::unique_ptr<SdlBackend> SdlBackend::create(const SdlBackendConfig& config, std::string& error) {
    std::unique_ptr<SdlBackend> backend{new SdlBackend()};
    if (!backend->init(config, error))
        return nullptr;
    return backend;
}

bool SdlBackend::init(const SdlBackendConfig& config, std::string& error) {
    headless_ = config.headless;
    // A headless run starts with drawing off: beginFrame then returns before it sets inFrame_, and
    // the draw calls and endFrame do nothing until drawing is enabled.
    drawingEnabled_ = !headless_;
    fallbackFont_ = config.fallbackFont;
    if (headless_) {
        // Hints win over the environment only when set before SDL_Init.
        SDL_SetHintWithPriority("SDL_VIDEODRIVER", "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority("SDL_AUDIODRIVER", "dummy", SDL_HINT_OVERRIDE);
    }
    // SDL gives a texture its scaling filter when the texture is created, so this must precede the
    // first load.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string{"cannot open a display ("} + SDL_GetError() +
                "). On a machine without a display, 'make demo' plays the game headless.";
        return false;
    }
    // Set as soon as SDL runs, so that a failure in any later step still shuts it down in the
    // destructor.
    ownsSdl_ = true;
    if (!headless_) {
        // With no display SDL falls back by itself to a driver that shows nothing, and the game
        // would run on in a window nobody sees. Only a driver asked for by name may do that.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the environment or a hint
        const bool invisible =
            driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
        if (invisible && (asked == nullptr || *asked == '\0')) {
            error =
                "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset). 'make demo' or "
                "'pomuta --headless --script FILE' plays the game without one.";
            return false;
        }
    }
    // IMG_Init returns the formats it has ready, not an error code, hence the test of the PNG bit.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        error = std::string{"cannot load PNG images ("} + IMG_GetError() + ")";
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string{"cannot start the font renderer ("} + TTF_GetError() + ")";
        return false;
    }

    if (headless_) {
        const double s = config.scale > 0 ? config.scale : 1.0;
        // The headless picture has the design's shape at the asked scale, so it has no bars. The
        // renderer draws straight into this surface, which readPixel and saveScreenshot read, and
        // it must outlive the renderer.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(std::lround(kDesignWidth * s)),
                                                  static_cast<int>(std::lround(kDesignHeight * s)), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
        if (!renderer_) {
            error = std::string{"cannot create the offscreen renderer ("} + SDL_GetError() + ")";
            return false;
        }
    } else {
        const FittedWindow fit =
            fitWindowToScreens(config.scale, config.windowX, config.windowY, usableScreens());
        // Lower bounds for a scale that no screen has limited; they match the design size at a
        // tenth.
        const int w = std::max(64, static_cast<int>(std::lround(kDesignWidth * fit.scale)));
        const int h = std::max(114, static_cast<int>(std::lround(kDesignHeight * fit.scale)));
        // The position is the frame's corner, which is what a window manager places.
        const int x = fit.placed ? fit.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        const int y = fit.placed ? fit.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        window_ = SDL_CreateWindow(config.title.c_str(), x, y, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string{"cannot open a window ("} + SDL_GetError() + ")";
            return false;
        }
        // The design size at kSmallestScale: 640 and 1136 times 0.25.
        SDL_SetWindowMinimumSize(window_, 160, 284);
        setWindowIconFromAssets(window_);
        const Uint32 vsync = config.vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u;
        renderer_ = SDL_CreateRenderer(window_, -1, static_cast<Uint32>(SDL_RENDERER_ACCELERATED) | vsync);
        if (!renderer_) {
            log(std::string{"video: no accelerated renderer ("} + SDL_GetError() + "), drawing in software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            error = std::string{"cannot create a renderer for the window ("} + SDL_GetError() + ")";
            return false;
        }
        // After the renderer: making an OpenGL one may create the X window anew.
        setLegacyWindowTitle(window_, config.title);
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) == 0) {
            // Taken from what the renderer reports, not from the request: a driver may refuse
            // vsync, and the software fallback above is created without asking for it.
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            softwareRaster_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || softwareOpenGl(info);
        }
        // The game runs at 60 frames a second: a display of another rate is paced by sleeping.
        SDL_DisplayMode mode;
        // 59 to 61 counts as 60 because rates such as 59.94 are reported as whole numbers. A
        // display at 144 Hz, or one whose rate is unknown and reported as 0, clears vsync_ and
        // makes waitForNextFrame sleep.
        if (vsync_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 &&
            (mode.refresh_rate < 59 || mode.refresh_rate > 61)) {
            vsync_ = false;
        }
        // Making an OpenGL renderer hides and shows the new window once; that is no player
        // leaving the game.
        SDL_PumpEvents();
        // Left in the queue, the hide would reach the game as Background and the show as
        // Foreground. This drops size changes too, which is harmless because updateViewport reads
        // the size directly below.
        SDL_FlushEvent(SDL_WINDOWEVENT);
    }
    // Quads without a texture take their blend mode from the renderer; flush sets a mode only on
    // textures.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    updateViewport();

    // The text renderer keeps working with the renderer and the font resolver given here, so both
    // must exist before it and go after it.
    fonts_ = std::make_unique<FontResolver>(fallbackFont_);
    text_ = std::make_unique<SdlTextRenderer>(renderer_, *fonts_);
    // The window opens its audio device after the first frame (SdlAudio); headless runs want
    // their audio state settled from the start.
    audio_ = std::make_unique<SdlAudio>(headless_ && config.audio);
    audioAfterFirstFrame_ = !headless_;
    return true;
}

// Teardown runs against the order of dependence: text and textures before the renderer they belong
// to, the renderer before the surface or window it draws into, and the fonts before SDL_ttf shuts
// down.
SdlBackend::~SdlBackend() {
    text_.reset();
    audio_.reset();
    for (auto& [id, t] : textures_)
        SDL_DestroyTexture(t.texture);
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
    if (window_)
        SDL_DestroyWindow(window_);
    fonts_.reset();
    FontResolver::releaseSystemFonts();
    if (ownsSdl_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

std::string SdlBackend::rendererName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
        return info.name;
    return "none";
}

// --- Textures -------------------------------------------------------------------------------------

TextureId SdlBackend::loadTexture(const std::string& fullPath, int& width, int& height) {
    // Returns 0 on failure and leaves width and height untouched. drawQuad takes 0 as a plain
    // coloured quad, so a caller that wants nothing drawn has to test for it.
    SDL_Surface* image = IMG_Load(fullPath.c_str());
    if (!image) {
        logOnce("image:" + fullPath, "video: cannot load " + fullPath + " (" + IMG_GetError() + ")");
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, image);
    // Size and opacity are read here because the surface is freed before the texture is checked.
    const int w = image->w, h = image->h;
    const bool opaque = isOpaque(image);
    SDL_FreeSurface(image);
    if (!texture) {
        logOnce("texture:" + fullPath,
                "video: cannot make a texture of " + fullPath + " (" + SDL_GetError() + ")");
        return 0;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Ids count up and are not handed out again on release, so a stale id finds nothing in
    // textures_ instead of another picture.
    const TextureId id = nextTexture_++;
    textures_[id] = {texture, w, h, opaque};
    width = w;
    height = h;
    return id;
}

bool SdlBackend::isOpaqueTexture(TextureId id) const {
    auto it = textures_.find(id);
    return it != textures_.end() && it->second.opaque;
}

void SdlBackend::releaseTexture(TextureId id) {
    auto it = textures_.find(id);
    if (it == textures_.end())
        return;
    // Queued quads still point at this texture and must be drawn before it is destroyed. flush
    // also clears batchTexture_, so no dangling pointer is left to compare with.
    if (batchTexture_ == it->second.texture)
        flush();
    SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
}

// --- Frame ------------------------------------------------------------------------------------------

void SdlBackend::updateViewport() {
    int w = 0, h = 0;
    // A failed query or an empty output keeps the previous viewport, which spares the conversions
    // a division by zero.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
        return;
    // The smaller ratio lets the whole design fit, and the rest becomes bars. An output of 1280 by
    // 1136 gives min(2, 1) = 1: a viewport of 640 by 1136 at x = 320, with a bar of 320 pixels on
    // each side.
    const float s = std::min(static_cast<float>(w) / kDesignWidth, static_cast<float>(h) / kDesignHeight);
    viewport_.w = kDesignWidth * s;
    viewport_.h = kDesignHeight * s;
    viewport_.x = std::floor((static_cast<float>(w) - viewport_.w) / 2);
    viewport_.y = std::floor((static_cast<float>(h) - viewport_.h) / 2);
}

// Design point to output pixel, with y turned over. In a 640 by 1136 viewport at x = 320, the
// design's top left (0, 1136) lands on pixel (320, 0) and its origin on (320, 1136).
Vec2 SdlBackend::toPixels(Vec2 d) const {
    return {viewport_.x + d.x * viewport_.w / kDesignWidth,
            viewport_.y + (kDesignHeight - d.y) * viewport_.h / kDesignHeight};
}

void SdlBackend::beginFrame() {
    if (!drawingEnabled_)
        return;
    // Runs once, at the start of the first frame after one has been completed, so opening the
    // device cannot delay the first picture.
    if (audioAfterFirstFrame_ && framesPresented_ > 0) {
        audioAfterFirstFrame_ = false;
        if (!audio_->openDevice())
            showNotice("音が出ません (no audio device)", 4.0);
    }
    inFrame_ = true;
    updateViewport();
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The clear covers the bars as well; applyClip afterwards keeps the game's drawing inside the
    // viewport.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    applyClip();
}

// Adds four vertices and two triangles to the batch. With useVertexColor each corner keeps its own
// colour; otherwise all corners take the red, green and blue of single and keep only their own
// alpha.
void SdlBackend::queueQuad(SDL_Texture* texture, const Quad& quad, bool useVertexColor, Color4B single,
                           bool blend) {
    // One batch has one texture and one blend mode. Drawing the old batch before starting the next
    // keeps quads in the order they were queued, so later ones cover earlier ones.
    if (texture != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    const int base = static_cast<int>(vertices_.size());
    for (const Vertex& v : quad.v) {
        SDL_Vertex sv;
        const Vec2 p = toPixels(v.pos);
        sv.position = SDL_FPoint{p.x, p.y};
        sv.color = toSdl(useVertexColor ? v.color : Color4B{single.r, single.g, single.b, v.color.a});
        sv.tex_coord = SDL_FPoint{v.u, v.v};
        vertices_.push_back(sv);
    }
    // Corners come as bottom left, bottom right, top left, top right, so the two triangles share
    // the diagonal from 1 to 2. For the second quad of a batch base is 4 and the indices are 4, 5,
    // 6, 6, 5, 7.
    for (int i : {0, 1, 2, 2, 1, 3})
        indices_.push_back(base + i);
}

// Draws the batch and forgets its texture. It must run before anything that affects quads already
// queued: a clip change, the release of their texture or the end of the frame.
void SdlBackend::flush() {
    if (!vertices_.empty()) {
        if (batchTexture_)
            SDL_SetTextureBlendMode(batchTexture_, batchBlend_ ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        vertices_.clear();
        indices_.clear();
    }
    batchTexture_ = nullptr;
}

void SdlBackend::drawQuad(TextureId texture, const Quad& quad) {
    if (!inFrame_)
        return;
    SDL_Texture* t = nullptr;
    bool opaqueTexture = false;
    // Id 0 draws in plain vertex colours, while an id that is not in textures_ draws nothing.
    if (texture != 0) {
        auto it = textures_.find(texture);
        if (it == textures_.end())
            return;
        t = it->second.texture;
        opaqueTexture = it->second.opaque;
    }
    bool invisible = true, opaque = true;
    for (const Vertex& v : quad.v) {
        // The quad is skipped only if all four corners are transparent, and counts as opaque only
        // if all four are at 255, so a fade across the quad is still blended.
        invisible = invisible && v.color.a == 0;
        opaque = opaque && v.color.a == 255;
    }
    if (invisible)
        return;
    // Blending a fully opaque picture changes nothing but costs fill rate (large backgrounds).
    queueQuad(t, quad, true, {}, !(opaqueTexture && opaque));
}

void SdlBackend::drawText(const std::string& utf8, const TextStyle& style, const Quad& quad) {
    if (!inFrame_ || utf8.empty())
        return;
    // The first corner decides the text's colour and whether it is drawn at all; the other corners
    // contribute only their alpha.
    const Color4B c = quad.v[0].color;
    if (c.a == 0)
        return;
    // Output pixels per design unit. Text is painted at the size it will have on screen, so it
    // stays sharp when the window grows: a viewport 2272 high paints at scale 2.
    const float scale = viewport_.h / kDesignHeight;
    const SdlTextRenderer::Painted painted = text_->paint(utf8, style, c.rgb(), scale);
    if (!painted.texture)
        return;
    // The colour is painted into the texture (the outline keeps its own), so the vertices only
    // carry the opacity.
    queueQuad(painted.texture, quad, false, Color4B{255, 255, 255, 255});
}

// Sets the renderer's clip to the innermost rectangle, or to the viewport when there is none, so
// that nothing spills onto the bars.
void SdlBackend::applyClip() {
    PixelRect r = viewport_;
    if (!clips_.empty()) {
        const Rect& c = clips_.back();
        // The top left pixel comes from the smallest x and the largest y, because design y points
        // up.
        const Vec2 a = toPixels({c.getMinX(), c.getMaxY()});
        const Vec2 b = toPixels({c.getMaxX(), c.getMinY()});
        r = PixelRect{a.x, a.y, std::max(0.0f, b.x - a.x), std::max(0.0f, b.y - a.y)};
    }
    SDL_Rect px;
    px.x = static_cast<int>(std::lround(r.x));
    px.y = static_cast<int>(std::lround(r.y));
    // Both edges are rounded and then subtracted, instead of rounding the width, so neighbouring
    // areas meet without a gap. From x = 10.4 with a width of 10.2 the edges are 10 and 21, and an
    // area that starts at 20.6 begins at 21 as well.
    px.w = std::max(0, static_cast<int>(std::lround(r.x + r.w)) - px.x);
    px.h = std::max(0, static_cast<int>(std::lround(r.y + r.h)) - px.y);
    // An empty clip rectangle means "no clip" to SDL; keep drawing off with a 1-pixel rectangle
    // outside the design area instead.
    if (px.w == 0 || px.h == 0)
        px = SDL_Rect{-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &px);
}

void SdlBackend::pushClip(const Rect& designRect) {
    // Outside a frame, for instance with drawing off, the list only keeps pushes and pops paired;
    // the renderer is not touched, and beginFrame empties the list.
    if (!inFrame_) {
        clips_.push_back(designRect);
        return;
    }
    // SDL applies the clip that is set when the geometry is submitted, so quads queued under the
    // old one have to go out first. popClip does the same.
    flush();
    // Each entry is already cut to the one around it. An inner clip can therefore not widen an
    // outer one, and applyClip needs to look only at the last entry.
    clips_.push_back(clips_.empty() ? designRect : designRect.intersection(clips_.back()));
    applyClip();
}

void SdlBackend::popClip() {
    if (clips_.empty())
        return;
    if (inFrame_)
        flush();
    clips_.pop_back();
    if (inFrame_)
        applyClip();
}

// Draws white text centred across the design on a coloured band. It goes through drawText and so
// needs an open frame.
void SdlBackend::drawOverlayText(const std::string& text, float size, float centreY, float wrapWidth,
                                 Color4B band) {
    TextStyle style;
    style.font = fallbackFont_;
    style.ttf = true;
    style.size = size;
    style.hAlign = TextHAlignment::CENTER;
    // Laid out first without a width, so a short text gets a narrow band; only one that is too
    // wide is laid out again with wrapping, which changes the height too.
    Size box = text_->layout(text, style).box;
    if (box.width > wrapWidth) {
        style.width = wrapWidth;
        box = text_->layout(text, style).box;
    }
    const float cx = kDesignWidth / 2, cy = centreY;
    const float padX = size * 0.8f, padY = size * 0.4f;
    auto quadOf = [](float x0, float y0, float x1, float y1, Color4B c) {
        Quad q;
        // Bottom corners have v = 1 and top corners v = 0, because a texture's rows run downwards
        // while design y runs upwards.
        q.v[0] = {{x0, y0}, 0, 1, c};
        q.v[1] = {{x1, y0}, 1, 1, c};
        q.v[2] = {{x0, y1}, 0, 0, c};
        q.v[3] = {{x1, y1}, 1, 0, c};
        return q;
    };
    queueQuad(nullptr,
              quadOf(cx - box.width / 2 - padX, cy - box.height / 2 - padY, cx + box.width / 2 + padX,
                     cy + box.height / 2 + padY, band),
              true, {});
    drawText(text, style,
             quadOf(cx - box.width / 2, cy - box.height / 2, cx + box.width / 2, cy + box.height / 2,
                    Color4B{255, 255, 255, 255}));
}

void SdlBackend::drawNotice() {
    // The hint sits at the bottom edge (centre at 16) for as long as it is set. The notice stands
    // near the top, centred at 1136 - 150 = 986, until its time is up.
    if (!hint_.empty())
        drawOverlayText(hint_, 17, 16, kDesignWidth - 20, Color4B{0, 0, 0, 110});
    if (notice_.empty() || monotonicSeconds() > noticeUntil_) {
        // Emptying an expired notice also makes overlayChanged answer false again; otherwise it
        // would ask for new frames without end.
        notice_.clear();
        return;
    }
    drawOverlayText(notice_, 30, kDesignHeight - 150, kDesignWidth - 80, Color4B{0, 0, 0, 170});
}

// Finishes the picture and shows it. The hint and notice are drawn after the game's clips are
// gone, so they lie on top and are not cut, and before inFrame_ is cleared, since drawText refuses
// to work after that.
void SdlBackend::endFrame() {
    if (!inFrame_)
        return;
    clips_.clear();
    applyClip();
    drawNotice();
    flush();
    inFrame_ = false;
    frameDrawn_ = true;
    // Cleared before the screenshot below: the notice shown there sets it again, so overlayChanged
    // asks for one more frame to show it.
    noticeChanged_ = false;
    // Only after flush, when no queued quad refers to a text texture any longer.
    text_->trim();
    ++framesPresented_;
    if (headless_) {
        // Nothing is presented here, so the renderer's pending commands are carried out
        // explicitly; until then surface_ would not hold this frame for readPixel or
        // saveScreenshot.
        SDL_RenderFlush(renderer_);
        return;
    }
    // The picture is read before SDL_RenderPresent because the back buffer's content is undefined
    // afterwards. It covers the whole output with its bars, and the notice about the file appears
    // from the next frame on.
    if (!capturePath_.empty()) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        std::string failure;
        if (shot == nullptr || SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                                    shot->pixels, shot->pitch) != 0)
            failure = SDL_GetError();
        else
            failure = writePng(shot, capturePath_);
        if (failure.empty()) {
            log("video: screenshot written to " + capturePath_);
            // "/a/b.png" is shown as "b.png" with "/a/" below it. Without a slash, rfind gives
            // npos and npos + 1 wraps to 0, so the whole path counts as the name and the folder
            // line is empty.
            const size_t slash = capturePath_.rfind('/');
            showNotice("スクリーンショットを保存しました\n" + capturePath_.substr(slash + 1) + "\n" +
                           capturePath_.substr(0, slash + 1),
                       4.0);
        } else {
            log("video: cannot write the screenshot " + capturePath_ + " (" + failure + ")");
            showNotice("スクリーンショットを保存できません\n" + capturePath_, 4.0);
        }
        if (shot)
            SDL_FreeSurface(shot);
        capturePath_.clear();
    }
    const double before = monotonicSeconds();
    SDL_RenderPresent(renderer_);
    // A running average in which each new present counts for a tenth, so one slow or quick call
    // does not change the pacing. From 0, presents of 16 ms give 1.6, 3.04 and then 4.34 ms, which
    // passes the 4 ms limit in waitForNextFrame at the third.
    presentSeconds_ = presentSeconds_ * 0.9 + (monotonicSeconds() - before) * 0.1;
    presentedSinceWait_ = true;
}

// setHint and showNotice raise noticeChanged_ and endFrame lowers it, so this stays true until a
// frame has been drawn with the change.
bool SdlBackend::overlayChanged() {
    // A notice that has run out must be drawn away.
    return noticeChanged_ || (!notice_.empty() && monotonicSeconds() > noticeUntil_);
}

// Writes the last headless frame, straight from surface_. False means no file was completed, and
// the reason is in the log.
bool SdlBackend::saveScreenshot(const std::string& path) {
    if (!headless_) {
        // A presented frame cannot be read back; the window captures before presenting (F12).
        log("video: the window takes screenshots of its next frame (F12), not of the last one: no " + path);
        return false;
    }
    if (!frameDrawn_) {
        log("video: no frame has been drawn yet, no screenshot " + path);
        return false;
    }
    if (const std::string failure = writePng(surface_, path); !failure.empty()) {
        log("video: cannot write the screenshot " + path + " (" + failure + ")");
        return false;
    }
    return true;
}

// Works only on the headless surface, once a frame has been drawn, and leaves out untouched when
// it returns false.
bool SdlBackend::readPixel(float designX, float designY, Color4B& out) const {
    if (!surface_ || !frameDrawn_)
        return false;
    const Vec2 p = toPixels({designX, designY});
    // Floor picks the pixel that contains the point. At scale 1 a design y of 0.5 gives 1135.5 and
    // so row 1135, the last one; a y of exactly 0 gives 1136, which is outside and returns false.
    const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h)
        return false;
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];
    SDL_GetRGBA(pixel, surface_->format, &out.r, &out.g, &out.b, &out.a);
    return true;
}

// --- Text -------------------------------------------------------------------------------------------

Size SdlBackend::measureText(const std::string& utf8, const TextStyle& style) {
    // The same layout that drawOverlayText measures with, so the box is in design units and does
    // not depend on the window's size.
    return text_->layout(utf8, style).box;
}

// --- Audio ------------------------------------------------------------------------------------------

void SdlBackend::playMusic(const std::string& fullPath, bool loop) {
    // Sound requests go directly to audio_, which exists from init on. In a window they can arrive
    // before beginFrame has opened the device.
    audio_->playMusic(fullPath, loop);
}
void SdlBackend::stopMusic() {
    audio_->stopMusic();
}
void SdlBackend::pauseMusic() {
    audio_->pauseMusic();
}
void SdlBackend::resumeMusic() {
    audio_->resumeMusic();
}
void SdlBackend::setMusicVolume(float volume) {
    audio_->setMusicVolume(volume);
}
void SdlBackend::playEffect(unsigned id, const std::string& fullPath, bool loop, float /*pitch*/, float pan,
                            float gain) {
    audio_->playEffect(id, fullPath, loop, pan, gain);
}
void SdlBackend::stopEffect(unsigned id) {
    audio_->stopEffect(id);
}
void SdlBackend::pauseAllEffects() {
    audio_->pauseAllEffects();
}
void SdlBackend::resumeAllEffects() {
    audio_->resumeAllEffects();
}
void SdlBackend::stopAllEffects() {
    audio_->stopAllEffects();
}
void SdlBackend::setEffectsVolume(float volume) {
    audio_->setEffectsVolume(volume);
}
// --- Time and events ------------------------------------------------------------------------------

void SdlBackend::setMusicMuted(bool muted) {
    audio_->setMusicMuted(muted);
}
void SdlBackend::setEffectsMuted(bool muted) {
    audio_->setEffectsMuted(muted);
}
// In a window the device opens only after the first frame, so an answer taken before that may not
// be the final one.
bool SdlBackend::audioAvailable() const {
    return audio_->available();
}

// Seconds from an arbitrary start, unaffected by changes to the system clock; only differences
// between two readings mean anything.
double SdlBackend::monotonicSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// Holds the loop at 60 frames a second, either by trusting a present that blocks or by sleeping
// until nextFrameAt_. It is meant to be called once per pass of the loop.
void SdlBackend::waitForNextFrame() {
    const double now = monotonicSeconds();
    // A present that really waits for a 60 Hz display already paces the loop; a frame with no
    // new picture presented nothing and sleeps.
    const bool presented = presentedSinceWait_;
    presentedSinceWait_ = false;
    // Vsync alone is not enough, because a present may return at once. Only when presents take
    // more than 4 ms on average is the display taken to be doing the waiting.
    if (vsync_ && presented && presentSeconds_ > 0.004) {
        // Keeps the schedule at the present moment, so a later switch to sleeping does not start
        // from an old time.
        nextFrameAt_ = now;
        return;
    }
    // Each deadline follows from the one before, not from now, so a sleep that ends late does not
    // add up. A frame due at 10.000 that wakes at 10.003 is still followed by one due at 10.0167.
    // Zero marks the first call.
    nextFrameAt_ = nextFrameAt_ == 0 ? now + kFrameSeconds : nextFrameAt_ + kFrameSeconds;
    // A delay of up to 0.1 s, about six frames, is caught up by frames that do not sleep. After a
    // longer one the schedule starts over from now.
    if (nextFrameAt_ < now - 0.1)
        nextFrameAt_ = now;  // far behind (a stall): do not race to catch up
    if (nextFrameAt_ > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrameAt_ - now));
}

// Turns one SDL event into at most one DesktopEvent; false means the game has no use for it.
// touching_ holds the state of the single press: a move or an end is reported only after a begin,
// and a press that is cancelled reports no end.
bool SdlBackend::translate(const SDL_Event& e, DesktopEvent& out) {
    // The inverse of toPixels for mouse positions. These come in window units, which differ from
    // output pixels on high-density displays: in a 640 by 1136 window with a 1280 by 2272 output,
    // (320, 100) becomes pixel (640, 200) and design point (320, 1036).
    auto designPoint = [&](int wx, int wy) {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        if (window_)
            SDL_GetWindowSize(window_, &ww, &wh);
        SDL_GetRendererOutputSize(renderer_, &pw, &ph);
        const float px =
            static_cast<float>(wx) * static_cast<float>(pw) / static_cast<float>(std::max(1, ww));
        const float py =
            static_cast<float>(wy) * static_cast<float>(ph) / static_cast<float>(std::max(1, wh));
        return Vec2{(px - viewport_.x) * kDesignWidth / viewport_.w,
                    kDesignHeight - (py - viewport_.y) * kDesignHeight / viewport_.h};
    };
    switch (e.type) {
        case SDL_QUIT:
            out.kind = DesktopEvent::Kind::Quit;
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            touching_ = false;  // the game cancels the touch; its release must not start another
            out.kind = DesktopEvent::Kind::Background;
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            out.kind = DesktopEvent::Kind::Foreground;
            return true;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out.kind = DesktopEvent::Kind::Quit;
                    return true;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A player who clicks another window still sees the game: it plays on. A
                    // press in progress cannot end here any more, so it ends as cancelled.
                    if (!touching_)
                        return false;
                    touching_ = false;
                    out.kind = DesktopEvent::Kind::TouchCancelled;
                    return true;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    touching_ = false;
                    out.kind = DesktopEvent::Kind::Background;
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    out.kind = DesktopEvent::Kind::Foreground;
                    return true;
                case SDL_WINDOWEVENT_EXPOSED:
                    out.kind = DesktopEvent::Kind::Redraw;
                    return true;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Done here and not left to beginFrame, so mouse events that arrive before the
                    // next frame are already converted with the new size.
                    updateViewport();
                    out.kind = DesktopEvent::Kind::Redraw;
                    return true;
                default:
                    return false;
            }
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT || touching_)
                return false;
            const Vec2 p = designPoint(e.button.x, e.button.y);
            // Only the start of a press is tested. A drag that leaves the design area goes on, and
            // its moves and end may carry points outside 0 to 640 and 0 to 1136.
            if (p.x < 0 || p.y < 0 || p.x > kDesignWidth || p.y > kDesignHeight)
                return false;  // on the bars
            touching_ = true;
            out = {DesktopEvent::Kind::TouchBegan, p};
            return true;
        }
        case SDL_MOUSEMOTION:
            if (!touching_)
                return false;
            out = {DesktopEvent::Kind::TouchMoved, designPoint(e.motion.x, e.motion.y)};
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !touching_)
                return false;
            touching_ = false;
            out = {DesktopEvent::Kind::TouchEnded, designPoint(e.button.x, e.button.y)};
            return true;
        case SDL_MOUSEWHEEL: {
            // Fine-grained wheels and touchpads can send a fraction in preciseY while y is still
            // 0, so the event is dropped only when both are zero.
            if (e.wheel.y == 0 && e.wheel.preciseY == 0)
                return false;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            const float notches = e.wheel.preciseY != 0 ? e.wheel.preciseY : static_cast<float>(e.wheel.y);
            // With a flipped direction SDL reports the values negated, and turning them back gives
            // the game one sign for one direction. The pointer's position goes along with the
            // event.
            out = {DesktopEvent::Kind::Wheel, designPoint(mx, my),
                   e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches};
            return true;
        }
        case SDL_KEYDOWN: {
            // Scrolling keys repeat while held, as in any page.
            DesktopEvent::Kind scroll{};
            bool scrolls = true;
            switch (e.key.keysym.sym) {
                case SDLK_UP:
                    scroll = DesktopEvent::Kind::LineUp;
                    break;
                case SDLK_DOWN:
                    scroll = DesktopEvent::Kind::LineDown;
                    break;
                case SDLK_PAGEUP:
                    scroll = DesktopEvent::Kind::PageUp;
                    break;
                case SDLK_PAGEDOWN:
                    scroll = DesktopEvent::Kind::PageDown;
                    break;
                case SDLK_HOME:
                    scroll = DesktopEvent::Kind::Home;
                    break;
                case SDLK_END:
                    scroll = DesktopEvent::Kind::End;
                    break;
                default:
                    scrolls = false;
            }
            if (scrolls) {
                int mx = 0, my = 0;
                SDL_GetMouseState(&mx, &my);
                out = {scroll, designPoint(mx, my)};
                return true;
            }
            // The other keys act once per press; otherwise holding M would switch the music on and
            // off with every repeat.
            if (e.key.repeat)
                return false;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    out.kind = DesktopEvent::Kind::Back;
                    return true;
                case SDLK_m:
                    out.kind = DesktopEvent::Kind::ToggleMusic;
                    return true;
                case SDLK_e:
                    out.kind = DesktopEvent::Kind::ToggleEffects;
                    return true;
                case SDLK_F12:
                    out.kind = DesktopEvent::Kind::Screenshot;
                    return true;
                default:
                    return false;
            }
        }
        default:
            return false;
    }
}

// Gives the next event the game cares about without waiting, passing over the others. False means
// the queue is empty, so a caller drains it by calling until then.
bool SdlBackend::pollEvent(DesktopEvent& event) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (translate(e, event))
            return true;
    }
    return false;
}

// Blocks until an event of use arrives. Ignored ones, such as mouse motion without a press, do not
// end the wait; false comes only when SDL_WaitEvent itself fails.
bool SdlBackend::waitEvent(DesktopEvent& event) {
    SDL_Event e;
    while (SDL_WaitEvent(&e)) {
        if (translate(e, event))
            return true;
    }
    return false;
}

void SdlBackend::setHint(const std::string& text) {
    // Setting the same hint again asks for no new frame, so this may be called repeatedly at no
    // cost.
    if (text != hint_)
        noticeChanged_ = true;
    hint_ = text;
}

// Replaces any notice still showing and starts its time afresh. The change is flagged even for the
// same text.
void SdlBackend::showNotice(const std::string& text, double seconds) {
    notice_ = text;
    noticeUntil_ = monotonicSeconds() + seconds;
    noticeChanged_ = true;
}

std::string SdlBackend::shownNotice() {
    // The time is checked here as well, because an expired text stays in notice_ until the next
    // drawNotice removes it.
    return monotonicSeconds() > noticeUntil_ ? std::string{} : notice_;
}

// The position and scale to hand back through SdlBackendConfig at the next start, where
// fitWindowToScreens takes them up. Without a window the default placement is returned.
WindowPlacement SdlBackend::windowPlacement() const {
    WindowPlacement p;
    if (!window_)
        return p;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GetWindowPosition(window_, &p.x, &p.y);
    // SDL tells where the picture is; the window manager places the frame around it. Saving
    // the picture's corner moved the window down by the title bar on every launch.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
        // A picture at y = 128 under a title bar of 28 is saved as 100, the corner
        // SDL_CreateWindow is given later. Where the borders cannot be queried, the position stays
        // as SDL reports it.
        p.x -= left;
        p.y -= top;
    }
    // The same smaller ratio as in updateViewport, so the bars are not saved: a window of 1280 by
    // 1136 is stored as scale 1 and comes back as 640 by 1136.
    p.scale = std::min(w / static_cast<double>(kDesignWidth), h / static_cast<double>(kDesignHeight));
    return p;
}

}  // namespace engine
