/*
 * Keeps the requested audio state apart from the device, so volumes, mutes and pauses can be set
 * before it opens. openDevice makes one attempt, then applies the music volume and starts the
 * track that was waiting; effects asked for earlier are dropped. Once open, music and effects load
 * on first use, and a failed load is cached as null so it is not tried again. Two arrays indexed
 * by mixer channel remember the id and gain of the effect last started there, which later stops
 * and volume changes use.
 */
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/backend/sdl/AlsaMessages.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
}

SdlAudio::SdlAudio(bool openNow) {
    if (openNow)
        openDevice();
}

bool SdlAudio::openDevice() {
    // Later calls return the first outcome, so a failed open is not retried.
    if (tried_)
        return open_;
    tried_ = true;
    // Must come before SDL touches ALSA, or the messages are already printed.
    quietAlsaDiagnostics();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string{"audio: no audio device ("} + SDL_GetError() + "); the game plays without sound");
        return false;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(std::string{"audio: cannot open the audio device ("} + Mix_GetError() +
            "); the game plays without sound");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Set before the steps below, because applyMusicVolume and playMusic do no mixer work while it
    // is false.
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // Id 0 marks a channel that has not been used yet.
    channelIds_.assign(kChannels, 0);
    channelGains_.assign(kChannels, 1.0f);
    applyMusicVolume();
    if (!pendingMusic_.empty()) {
        const std::string path = std::move(pendingMusic_);
        pendingMusic_.clear();
        // playMusic clears the pause flag, so a pause requested while waiting is saved here and
        // applied again after the start.
        const bool paused = musicPaused_;
        playMusic(path, pendingLoop_);
        if (paused)
            pauseMusic();
    }
    return true;
}

SdlAudio::~SdlAudio() {
    // A failed open has already undone its own initialisation, and nothing is loaded without a
    // device.
    if (!open_)
        return;
    // Playback stops before the data it reads is freed, and the data is freed before the mixer
    // closes.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, m] : music_) {
        if (m)
            Mix_FreeMusic(m);
    }
    for (auto& [path, c] : chunks_) {
        if (c)
            Mix_FreeChunk(c);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
    musicPaused_ = false;
    if (!open_) {
        // Only the latest request made before the first open attempt is kept; after a failed
        // attempt requests are ignored.
        if (!tried_) {
            pendingMusic_ = path;
            pendingLoop_ = loop;
        }
        return;
    }
    auto it = music_.find(path);
    if (it == music_.end()) {
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        if (!m)
            logOnce("music:" + path,
                    "audio: cannot play " + path + " (" + Mix_GetError() + "); silence instead");
        it = music_.emplace(path, m).first;
    }
    // The old track stops even when the new one could not be loaded, so a bad file gives silence
    // rather than the previous music.
    Mix_HaltMusic();
    if (!it->second)
        return;
    applyMusicVolume();
    // -1 repeats without end, 1 plays the track once.
    if (Mix_PlayMusic(it->second, loop ? -1 : 1) != 0) {
        logOnce("music-play:" + path, "audio: cannot play " + path + " (" + Mix_GetError() + ")");
    }
}

void SdlAudio::stopMusic() {
    // Also cancels a track still waiting for the device.
    pendingMusic_.clear();
    musicPaused_ = false;
    if (open_)
        Mix_HaltMusic();
}

void SdlAudio::pauseMusic() {
    musicPaused_ = true;
    if (open_)
        Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    musicPaused_ = false;
    if (open_)
        Mix_ResumeMusic();
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    applyMusicVolume();
}

void SdlAudio::applyMusicVolume() const {
    if (!open_)
        return;
    Mix_VolumeMusic(musicMuted_ ? 0 : static_cast<int>(std::lround(musicVolume_ * MIX_MAX_VOLUME)));
}

int SdlAudio::channelVolume(float gain) const {
    if (effectsMuted_)
        return 0;
    // Gain 0.5 at effects volume 0.5 gives 0.25 * 128 = 32. Both factors lie in 0..1, so the
    // result stays within the mixer's range.
    return static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * effectsVolume_ * MIX_MAX_VOLUME));
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end())
        return it->second;
    // The mixer loses the file handle when decoding fails and it owns it, so it stays ours.
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw)
        SDL_RWclose(rw);
    if (!c)
        logOnce("effect:" + path,
                "audio: cannot play " + path + " (" + Mix_GetError() + "); silence instead");
    chunks_.emplace(path, c);
    return c;
}

void SdlAudio::playEffect(unsigned id, const std::string& path, bool loop, float pan, float gain) {
    if (!open_)
        return;
    Mix_Chunk* c = chunk(path);
    if (!c)
        return;
    // Channel -1 picks the first free one. The loop count is of extra plays, so 0 plays the effect
    // once.
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels)
        return;  // every channel busy: drop it, as phones do
    const auto ch = static_cast<size_t>(channel);
    channelIds_[ch] = id;
    channelGains_[ch] = gain;
    Mix_Volume(channel, channelVolume(gain));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0 gives 255 and 255, pan 0.5 gives left 128 and right
    // 255, pan -1 gives 255 and 0.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    // Pausing all channels affects only those already playing, so an effect started during a pause
    // is held here until resumeAllEffects.
    if (effectsPaused_)
        Mix_Pause(channel);
}

void SdlAudio::stopEffect(unsigned id) {
    // Id 0 would match channels that have not been used.
    if (!open_ || id == 0)
        return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        // A channel may have been reused by a later effect: only halt the one with this id.
        if (channelIds_[ch] == id && Mix_Playing(static_cast<int>(ch)))
            Mix_HaltChannel(static_cast<int>(ch));
    }
}

void SdlAudio::pauseAllEffects() {
    effectsPaused_ = true;
    if (open_)
        Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    effectsPaused_ = false;
    if (open_)
        Mix_Resume(-1);
}

void SdlAudio::stopAllEffects() {  // NOLINT(readability-make-member-function-const): stops the device
    if (open_)
        Mix_HaltChannel(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (!open_)
        return;
    // Volume is set per channel, so sounding effects are rescaled from their stored gains.
    for (size_t ch = 0; ch < channelGains_.size(); ++ch)
        Mix_Volume(static_cast<int>(ch), channelVolume(channelGains_[ch]));
}

void SdlAudio::setMusicMuted(bool muted) {
    musicMuted_ = muted;
    applyMusicVolume();
}

void SdlAudio::setEffectsMuted(bool muted) {
    effectsMuted_ = muted;
    // Passing the unchanged volume recomputes each channel with the new mute flag; the volume
    // survives muting and returns afterwards.
    setEffectsVolume(effectsVolume_);
}

}  // namespace engine
