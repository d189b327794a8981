#pragma once
// The private interface between the engine layer and a platform (SDL2 in the window and headless,
// the null backend in tests). The engine decides everything about the scene: what is drawn, where,
// in which order and colour; a backend only turns finished vertices into pixels, measures and
// paints text, plays audio and presents frames. Nothing outside src/engine/ includes this header
// except the program that installs a backend (Director::setBackend).
//
// Coordinates: every position handed to a backend is in design points of the 640 x 1136 screen,
// origin at the lower left, y up. The backend maps the design area onto its output with exact fit
// (x and y scaled independently) and flips y itself.
//
// Frames: the engine calls beginFrame, then draw calls in back-to-front order, with clip pushes
// and pops properly nested, then endFrame. Outside beginFrame/endFrame only resource, text
// metric and audio calls arrive.
//
// Threads: every call comes from the main thread. A backend is owned by the Director.

#include <cstdint>
#include <string>

#include "engine/Color.h"
#include "engine/Geometry.h"
#include "engine/TextStyle.h"

namespace engine {

/// A backend's texture handle; 0 is "no texture".
using TextureId = uint32_t;

/// One corner of a quad. u, v are normalised texture coordinates (0..1, v = 0 at the top row of
/// the image); ignored for untextured quads.
struct Vertex {
    Vec2 pos;
    float u = 0, v = 0;
    Color4B color;
};

/// Quad corners in this order: bottom-left, bottom-right, top-left, top-right of the source
/// rectangle (two triangles: 0-1-2 and 2-1-3). After rotation or mirroring the corners may lie
/// anywhere on screen.
struct Quad {
    Vertex v[4];
};

class Backend {
public:
    virtual ~Backend() = default;

    // --- Textures -------------------------------------------------------------------------------
    /// Loads an image file (PNG) by full path. Returns 0 and leaves the size untouched when the
    /// file cannot be read or decoded; the engine logs that once per name.
    virtual TextureId loadTexture(const std::string& fullPath, int& width, int& height) = 0;
    virtual void releaseTexture(TextureId id) = 0;
    /// Whether every texel of the texture is fully opaque; the engine then leaves out what such
    /// a picture covers completely. False when unknown.
    virtual bool isOpaqueTexture(TextureId id) const {
        (void)id;
        return false;
    }

    // --- Frame ----------------------------------------------------------------------------------
    /// Starts a frame: clears the design area to opaque black.
    virtual void beginFrame() = 0;
    /// Draws a textured quad (texture != 0), modulating each texel by the vertex colour
    /// (r,g,b multiply; a is the opacity, 255 opaque), alpha-blended over what is there. With
    /// texture 0 the quad is filled with the vertex colours, interpolated (gradients).
    virtual void drawQuad(TextureId texture, const Quad& quad) = 0;
    /// Draws text laid out by `style` into its box (the size measureText returns for the same
    /// text and style) mapped onto the quad: v[0] is the box's lower-left corner, v[3] the upper
    /// right; u/v of the vertices are 0..1 over the box. The vertex colour is the text colour and
    /// opacity (outline and shadow take the opacity too). Backends cache the painted text.
    virtual void drawText(const std::string& utf8, const TextStyle& style, const Quad& quad) = 0;
    /// Limits drawing to an axis-aligned rectangle of the design area until the matching popClip;
    /// nested clips intersect.
    virtual void pushClip(const Rect& designRect) = 0;
    virtual void popClip() = 0;
    /// Ends the frame; a window presents it, an offscreen target keeps it for saveScreenshot.
    virtual void endFrame() = 0;
    /// True when something the backend draws over the scene by itself (a notice) has changed
    /// since the last frame, so a frame must be drawn even if the scene looks the same.
    virtual bool overlayChanged() { return false; }
    /// Writes the last finished frame as a PNG file; false (and a log line) on failure.
    virtual bool saveScreenshot(const std::string& path) = 0;

    // --- Text -----------------------------------------------------------------------------------
    /// The size of the box the text occupies when laid out with `style`: with style.width > 0
    /// lines wrap at that width and the box is that wide; with style.height > 0 the box is that
    /// tall. Explicit "\n" always breaks a line. An empty text measures (0, line height) unless
    /// the style fixes the box.
    virtual Size measureText(const std::string& utf8, const TextStyle& style) = 0;

    // --- Audio ----------------------------------------------------------------------------------
    // Paths are full paths of existing files; the engine logs and skips missing ones.
    /// Starts the one music track, replacing any other.
    virtual void playMusic(const std::string& fullPath, bool loop) = 0;
    /// Stops the music; the decoded data may stay cached.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    /// 0..1.
    virtual void setMusicVolume(float volume) = 0;
    /// Plays an effect; returns the engine-chosen id back for stopEffect. pitch 1 is unchanged,
    /// pan -1 (left) .. 1 (right), gain 0..1.
    virtual void playEffect(unsigned id, const std::string& fullPath, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    /// 0..1.
    virtual void setEffectsVolume(float volume) = 0;

    // --- Time -----------------------------------------------------------------------------------
    /// Monotonic seconds for the desktop loop's pacing. The engine's own clock never reads it:
    /// frames advance by the dt given to Director::runFrame.
    virtual double monotonicSeconds() = 0;
};

}  // namespace engine
