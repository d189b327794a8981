// The audio player behind the SDL backend, on SDL's dummy audio driver.
#include "engine/backend/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kMusic = std::string{POMUTA_TEST_ASSETS} + "main_bgm.mp3";

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP in SetUp also keeps the test body from running, so the tests may rely on the
        // file being there.
        if (!std::filesystem::exists(kMusic))
            GTEST_SKIP() << "assets not built: " << kMusic;
    }
};

TEST_F(SdlAudioTest, MusicAskedForBeforeTheDeviceOpensStartsWhenItDoes) {
    // Constructed with false, the player has no device yet; the calls before openDevice() can only
    // be remembered or dropped.
    engine::SdlAudio audio(false);
    EXPECT_FALSE(audio.available());
    audio.playMusic(kMusic, true);
    audio.pauseMusic();
    audio.playEffect(1, kMusic, false, 0, 1);  // skipped, not queued
    ASSERT_TRUE(audio.openDevice());
    // SDL_mixer counts paused music as playing, so both checks hold at once: the start and the
    // later pause were both carried over.
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio.resumeMusic();
    EXPECT_FALSE(Mix_PausedMusic());
}

TEST_F(SdlAudioTest, MusicStoppedBeforeTheDeviceOpensStaysSilent) {
    engine::SdlAudio audio(false);
    audio.playMusic(kMusic, true);
    audio.stopMusic();
    ASSERT_TRUE(audio.openDevice());
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(SdlAudioTest, MutingSilencesWithoutForgettingTheVolume) {
    engine::SdlAudio audio(true);
    ASSERT_TRUE(audio.available());
    audio.setMusicVolume(0.5f);
    audio.playMusic(kMusic, true);
    // Passing -1 as the volume only queries it. Half of the mixer's maximum must come back after
    // unmuting.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.setMusicMuted(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio.setMusicMuted(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    audio.playEffect(7, kMusic, true, 0, 1);
    // With a single effect playing, the checks below look for it on channel 0.
    ASSERT_EQ(Mix_Playing(-1), 1);
    audio.setEffectsMuted(true);
    EXPECT_EQ(Mix_Volume(0, -1), 0);
    audio.setEffectsMuted(false);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
    // Stopping an id that was not started must leave effect 7 alone.
    audio.stopEffect(8);  // not that one
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio.stopEffect(7);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
