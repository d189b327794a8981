#pragma once
// Music and effects for the SDL backend through SDL2_mixer: one streamed music track, any number
// of short effects on mixer channels. Decoded data is cached by path for the whole run. When the
// audio device cannot be opened the player says so once and everything plays silence; a file that
// will not decode is logged once and plays silence too. The two mute switches of the desktop (M
// and E keys) sit on top of the volumes the engine sets. Owned by SdlBackend; main thread only.

#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class SdlAudio {
public:
    /// `openNow` false: silent until openDevice() is called.
    explicit SdlAudio(bool openNow = true);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Opens the device (once); false when there is none, and the game stays silent.
    bool openDevice();
    bool available() const { return open_; }

    void playMusic(const std::string& path, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);

    void playEffect(unsigned id, const std::string& path, bool loop, float pan, float gain);
    void stopEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);

    void setMusicMuted(bool muted);
    void setEffectsMuted(bool muted);

private:
    Mix_Chunk* chunk(const std::string& path);
    void applyMusicVolume() const;
    int channelVolume(float gain) const;

    bool open_ = false;
    bool tried_ = false;
    // The music asked for before the device was open.
    std::string pendingMusic_;
    bool pendingLoop_ = false;
    bool musicPaused_ = false;
    std::unordered_map<std::string, Mix_Music*> music_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<unsigned> channelIds_;  ///< engine id of the effect last started on each channel
    std::vector<float> channelGains_;
    float musicVolume_ = 1, effectsVolume_ = 1;
    bool musicMuted_ = false, effectsMuted_ = false;
    bool effectsPaused_ = false;
};

}  // namespace engine
