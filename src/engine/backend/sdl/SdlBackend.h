#pragma once
// The SDL2 backend of the engine layer: a window with an accelerated renderer (letterboxed to the
// 640 x 1136 design area so nothing is stretched when the window is resized; sharp on HiDPI
// screens), or, headless, an offscreen software renderer into a 640 x 1136 surface under SDL's
// dummy video and audio drivers. Sprites and layers are drawn as vertex geometry, batched while
// the texture and clip stay the same; texts through SdlTextRenderer; sounds through SdlAudio.
//
// Besides the engine's Backend interface it serves the desktop program: input and window events
// translated into design points and game events (nothing above the backend sees SDL), frame
// pacing, a short on-screen notice for the mute keys, and the window's placement to remember.
//
// Headless, drawing is off until the program turns it on for a screenshot, so scripts run far
// faster than real time. Create one per process with create(); main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/Backend.h"

// SDL stays out of the program's sight: only the backend's sources include it.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
union SDL_Event;

namespace engine {

class FontResolver;
class SdlAudio;
class SdlTextRenderer;

struct SdlBackendConfig {
    bool headless = false;
    /// Window size relative to the design size; 0 fits the screen. Headless: the offscreen
    /// picture's size relative to the design size (0 or 1: 640 x 1136), for tests of scaled output.
    double scale = 0;
    std::optional<int> windowX, windowY;
    std::string title = "ぽむた";
    /// Full path of the font used when a label's font cannot be found.
    std::string fallbackFont;
    /// Window only: wait for the display's refresh when presenting (off for benchmarks).
    bool vsync = true;
    /// Headless only: also open the dummy audio device (the game's audio calls then run the real
    /// mixer code); off saves start-up time in tests.
    bool audio = true;
};

/// What the player did, in the game's terms.
struct DesktopEvent {
    enum class Kind {
        TouchBegan,  ///< left button pressed (or a finger down); `pos` in design points
        TouchMoved,
        TouchEnded,
        TouchCancelled,  ///< focus went elsewhere while the button was down
        Back,            ///< Escape, or the phone's back key
        ToggleMusic,     ///< M
        ToggleEffects,   ///< E
        Background,      ///< minimised or hidden (focus loss is not: the game stays in sight)
        Foreground,      ///< restored or shown again
        Quit,            ///< the window was closed
        Screenshot,      ///< F12
        Redraw,          ///< the window was uncovered: draw it again even in the background
        Wheel,           ///< `amount` notches, > 0 turned away from the player; `pos` the pointer
        LineUp,          ///< Up, Down, PageUp, PageDown, Home, End; `pos` the pointer
        LineDown,
        PageUp,
        PageDown,
        Home,
        End,
    };
    Kind kind;
    Vec2 pos;
    float amount = 0;
};

struct WindowPlacement {
    double scale = 1;
    int x = 0, y = 0;  ///< the frame's top-left corner (title bar included), screen pixels
};

/// The usable part of one display (without panels), screen pixels.
struct ScreenArea {
    int x = 0, y = 0, w = 0, h = 0;
};

/// Where a window of `scale` (0: as large as fits) whose frame was last at (x, y) opens on these
/// screens: on the screen that holds most of it (else the first), no larger than that screen
/// leaves room for (a title bar of up to 48 pixels included) and wholly on it. Without a saved
/// position `placed` is false and the window is centred.
struct FittedWindow {
    double scale = 1;
    bool placed = false;
    int x = 0, y = 0;
};
FittedWindow fitWindowToScreens(double scale, std::optional<int> x, std::optional<int> y,
                                const std::vector<ScreenArea>& screens);

class SdlBackend : public Backend {
public:
    /// Null with `error` set (a sentence for the user) when SDL cannot start: no display, no
    /// renderer.
    static std::unique_ptr<SdlBackend> create(const SdlBackendConfig& config, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    TextureId loadTexture(const std::string& fullPath, int& width, int& height) override;
    void releaseTexture(TextureId id) override;
    bool isOpaqueTexture(TextureId id) const override;

    void beginFrame() override;
    void drawQuad(TextureId texture, const Quad& quad) override;
    void drawText(const std::string& utf8, const TextStyle& style, const Quad& quad) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;
    bool overlayChanged() override;

    Size measureText(const std::string& utf8, const TextStyle& style) override;

    void playMusic(const std::string& fullPath, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;

    double monotonicSeconds() override;

    // --- Desktop ------------------------------------------------------------------------------
    /// Headless: whether frames are drawn at all (off by default). The window always draws.
    void setDrawingEnabled(bool enabled) { drawingEnabled_ = enabled || !headless_; }
    bool drawingEnabled() const { return drawingEnabled_; }

    /// Next pending event, false when there is none. Never blocks.
    bool pollEvent(DesktopEvent& event);
    /// Blocks until an event arrives (the background loop: no CPU while minimised).
    bool waitEvent(DesktopEvent& event);
    /// Sleeps until the next 1/60 s frame deadline when vsync did not already wait for it.
    void waitForNextFrame();

    /// Window: writes the next finished frame to `path` as a PNG, before it is presented, and
    /// then shows a notice with the file's name (or that it could not be written).
    void captureNextFrame(const std::string& path) { capturePath_ = path; }

    /// A line of text over the game for `seconds` (window only); lines longer than the picture
    /// wrap.
    void showNotice(const std::string& text, double seconds = 1.5);
    /// The notice on the picture now; empty when there is none or its time is over.
    std::string shownNotice();
    /// A small line along the lower edge of the picture until it is set empty (window only).
    void setHint(const std::string& text);

    /// The M and E keys: silence the music or the effects on top of the engine's volumes.
    void setMusicMuted(bool muted);
    void setEffectsMuted(bool muted);
    /// False when no audio device is open (yet: the window opens it after its first frame; or
    /// none could be opened and everything plays silence).
    bool audioAvailable() const;
    /// The window's size relative to the design size and its position, for the settings file.
    WindowPlacement windowPlacement() const;

    /// The last finished frame's pixel at a design point (offscreen only); false off the screen or
    /// when no frame was drawn yet. For tests.
    bool readPixel(float designX, float designY, Color4B& out) const;

    /// Whether the pixels are computed by the CPU: SDL's software renderer, or OpenGL on a software
    /// rasterizer (llvmpipe and kin, as on a machine without a graphics driver).
    bool drawsInSoftware() const { return softwareRaster_; }
    /// Renderer name ("opengl", "software", ...), for logs and benchmarks.
    std::string rendererName() const;
    /// The SDL renderer itself, for benchmarks that compare against plain SDL calls.
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    /// Frames presented (window) or finished (offscreen) so far.
    uint64_t framesPresented() const { return framesPresented_; }

private:
    SdlBackend() = default;
    bool init(const SdlBackendConfig& config, std::string& error);

    struct TextureEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool opaque = false;  ///< every texel has alpha 255: drawn without blending when the quad is opaque
    };

    struct PixelRect {
        float x = 0, y = 0, w = 640, h = 1136;
    };

    void updateViewport();
    Vec2 toPixels(Vec2 design) const;
    void queueQuad(SDL_Texture* texture, const Quad& quad, bool useVertexColor, Color4B single,
                   bool blend = true);
    void flush();
    void applyClip();
    bool translate(const SDL_Event& e, DesktopEvent& out);
    void drawNotice();
    void drawOverlayText(const std::string& text, float size, float centreY, float wrapWidth, Color4B band);

    bool headless_ = false;
    bool drawingEnabled_ = true;
    bool inFrame_ = false;
    bool frameDrawn_ = false;
    bool vsync_ = false;
    bool touching_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // headless target
    PixelRect viewport_;

    std::unique_ptr<FontResolver> fonts_;
    std::unique_ptr<SdlTextRenderer> text_;
    std::unique_ptr<SdlAudio> audio_;
    std::string fallbackFont_;

    std::unordered_map<TextureId, TextureEntry> textures_;
    TextureId nextTexture_ = 1;

    SDL_Texture* batchTexture_ = nullptr;
    bool batchBlend_ = true;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Rect> clips_;

    std::string capturePath_;
    double presentSeconds_ = 0;  // running average of the time SDL_RenderPresent blocks
    std::string notice_;
    double noticeUntil_ = 0;
    bool noticeChanged_ = false;
    std::string hint_;
    bool presentedSinceWait_ = false;
    bool softwareRaster_ = false;
    double nextFrameAt_ = 0;
    bool ownsSdl_ = false;
    bool audioAfterFirstFrame_ = false;
    uint64_t framesPresented_ = 0;
};

}  // namespace engine
