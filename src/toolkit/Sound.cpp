/*
 * Passes music and effect requests to the engine's audio player and remembers one music name, by
 * which playBgm skips a repeated request; pausing and resuming leave that name alone.
 */
#include "toolkit/Sound.h"

#include "engine/AudioEngine.h"

namespace {

std::string& currentBgm() {
    static auto* name = new std::string();
    return *name;
}

}  // namespace

bool playBgm(const std::string& file, bool loop) {
    if (file != currentBgm()) {
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        if (audio->isBackgroundMusicPlaying())
            audio->stopBackgroundMusic(false);
        audio->playBackgroundMusic(file, loop);
    }
    currentBgm() = file;
    return true;
}

void stopBgm() {
    engine::AudioEngine::getInstance()->stopBackgroundMusic(false);
    // Without this, asking for the same file after a stop would be skipped and stay silent.
    currentBgm().clear();
}

void pauseBgm() {
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void resumeBgm() {
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}

unsigned playEffect(const std::string& file) {
    return engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
