#pragma once
// The backend that draws and plays nothing, for unit tests and tools. It keeps what a test needs
// to see: image sizes read from the PNG header (no decoding), deterministic text metrics, the
// draw calls of the last frame and the state of the audio player.
//
// Text metrics: a code point below U+0080 is 0.5 x size wide, any other 1.0 x size; a line is
// 1.25 x size tall; with a fixed width, lines wrap greedily at code points.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"

namespace engine {

class NullBackend : public Backend {
public:
    struct DrawCall {
        enum class Kind { QUAD, TEXT, CLIP_PUSH, CLIP_POP } kind = Kind::QUAD;
        TextureId texture = 0;
        Quad quad;
        std::string text;
        TextStyle style;
        Rect clip;
    };
    struct Audio {
        std::string music;  // full path of the track last started
        bool musicPlaying = false;
        bool musicPaused = false;
        bool musicLoop = false;
        int musicStarts = 0;
        bool effectsPaused = false;
        std::vector<std::string> effects;  // every effect started, in order
        float musicVolume = 1, effectsVolume = 1;
    };

    TextureId loadTexture(const std::string& fullPath, int& width, int& height) override;
    void releaseTexture(TextureId id) override;
    /// The file a texture was loaded from, empty when unknown.
    std::string texturePath(TextureId id) const;

    void beginFrame() override;
    void drawQuad(TextureId texture, const Quad& quad) override;
    void drawText(const std::string& utf8, const TextStyle& style, const Quad& quad) override;
    void pushClip(const Rect& designRect) override;
    void popClip() override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override;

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

    /// Draw calls of the frame being drawn or, after endFrame, of the last frame.
    const std::vector<DrawCall>& frame() const { return frame_; }
    /// Off: draw calls are only counted (benchmarks measure the engine, not this record).
    void setRecording(bool on) { recording_ = on; }
    /// Draw calls received since the backend was made, recorded or not.
    uint64_t drawCallCount() const { return callsDrawn_; }
    int framesDrawn() const { return framesDrawn_; }
    const Audio& audio() const { return audio_; }

private:
    /// The lines the text breaks into under `style` (the layout measureText sizes).
    static std::vector<std::string> layoutLines(const std::string& utf8, const TextStyle& style);

    std::map<TextureId, std::string> textures_;
    TextureId nextTexture_ = 1;
    std::vector<DrawCall> frame_;
    int framesDrawn_ = 0;
    bool recording_ = true;
    uint64_t callsDrawn_ = 0;
    int clipDepth_ = 0;
    Audio audio_;
    double clock_ = 0;
};

}  // namespace engine
