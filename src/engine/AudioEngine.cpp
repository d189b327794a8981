/*
 * Turns music and effect requests into backend calls and records what was asked for. File names go
 * through resolve first, and an empty path means that nothing is handed over to play. The backend
 * is fetched from the Director on each call, so one installed later is used from the next call on.
 */
#include "engine/AudioEngine.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/backend/Backend.h"

namespace engine {

AudioEngine* AudioEngine::getInstance() {
    static auto* audio = new AudioEngine();
    return audio;
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string path = file.empty() ? std::string() : FileUtils::getInstance()->fullPathForFilename(file);
    // The key contains the file name, so each missing file gets a log line of its own.
    if (path.empty())
        logOnce("sound:" + file, "sound not found: " + file + " (plays silence)");
    return path;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Backend* b = Director::getInstance()->getBackend();
    musicFile_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
    const std::string path = resolve(file);
    if (path.empty()) {
        // Without this the previous track would keep sounding while musicFile_ names the new one.
        b->stopMusic();
        return;
    }
    b->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic(bool) {
    musicPlaying_ = false;
    musicPaused_ = false;
    Director::getInstance()->getBackend()->stopMusic();
}

void AudioEngine::pauseBackgroundMusic() {
    // A pause with no track started is dropped, so musicPaused_ is never true while musicPlaying_
    // is false.
    if (!musicPlaying_)
        return;
    musicPaused_ = true;
    Director::getInstance()->getBackend()->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (!musicPlaying_ || !musicPaused_)
        return;
    musicPaused_ = false;
    Director::getInstance()->getBackend()->resumeMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Director::getInstance()->getBackend()->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The id is taken before the file is looked up, so a missing effect uses one up too.
    const unsigned id = nextEffect_++;
    // The counter wraps to 0 after the largest unsigned value; skipping 0 keeps it free as a
    // non-id.
    if (nextEffect_ == 0)
        nextEffect_ = 1;
    const std::string path = resolve(file);
    if (!path.empty()) {
        // Pitch passes through as given, while pan and gain are limited: a pan of -1.5 becomes -1
        // and a gain of 1.2 becomes 1.
        Director::getInstance()->getBackend()->playEffect(id, path, loop, pitch, std::clamp(pan, -1.0f, 1.0f),
                                                          std::clamp(gain, 0.0f, 1.0f));
    }
    return id;
}

void AudioEngine::pauseAllEffects() {
    effectsPaused_ = true;
    Director::getInstance()->getBackend()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    effectsPaused_ = false;
    Director::getInstance()->getBackend()->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Director::getInstance()->getBackend()->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
