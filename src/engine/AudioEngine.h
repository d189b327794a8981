#pragma once
// The game's audio player: one background music track at a time and any number of short
// effects, played through the backend. It keeps the player's state (which track, playing,
// paused) so callers can ask. Files are resource names resolved through FileUtils; a missing file
// is logged once and plays silence, while the state still follows the request. Main thread only.

#include <string>

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    /// Starts the track from its beginning, replacing the one playing.
    void playBackgroundMusic(const std::string& file, bool loop);
    /// `releaseData` is accepted for callers; decoded data stays with the backend either way.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Started and not stopped (a paused track still counts).
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    /// The file of the last track started.
    const std::string& getBackgroundMusicFile() const { return musicFile_; }
    void setBackgroundMusicVolume(float volume);

    /// Plays an effect; pitch 1 is unchanged, pan -1..1, gain 0..1. Returns its id (never 0).
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    bool areEffectsPaused() const { return effectsPaused_; }

private:
    AudioEngine() = default;
    static std::string resolve(const std::string& file);

    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    bool effectsPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned nextEffect_ = 1;
};

}  // namespace engine
