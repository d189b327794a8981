/*
 * Drives the music and effect functions and reads the outcome from the null audio backend, which
 * counts music starts and keeps the current path, flags and effects. The fixture writes three
 * small files and resets the music before each test. Start counts are compared with a value taken
 * inside the same test, so earlier starts do not matter.
 */
#include "toolkit/Sound.h"

#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/EngineTestSupport.h"

namespace {

class Sound : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (const char* f : {"main_bgm.mp3", "enemy_bgm.mp3", "se_ok.mp3"})
            file(f, "x");
        // Drops a music name left by an earlier test in the same process, which would make the
        // first playBgm of that name start nothing.
        stopBgm();
        resumeBgm();
    }
    const engine::NullBackend::Audio& audio() const { return backend->audio(); }
    std::string path(const char* f) const { return dir.str() + "/" + f; }
};

TEST_F(Sound, AskingForTheCurrentMusicDoesNotRestartIt) {
    EXPECT_TRUE(playBgm("main_bgm.mp3", true));
    const int starts = audio().musicStarts;
    EXPECT_TRUE(playBgm("main_bgm.mp3", true));
    EXPECT_EQ(audio().musicStarts, starts);
    EXPECT_TRUE(audio().musicLoop);
}

TEST_F(Sound, TheCurrentMusicStaysPausedWhenAskedForAgain) {
    playBgm("main_bgm.mp3", true);
    pauseBgm();
    playBgm("main_bgm.mp3", true);
    EXPECT_TRUE(audio().musicPaused);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());
    resumeBgm();
    EXPECT_FALSE(audio().musicPaused);
}

TEST_F(Sound, StoppingForgetsTheNameSoTheSameMusicStartsAgain) {
    playBgm("main_bgm.mp3", true);
    const int starts = audio().musicStarts;
    stopBgm();
    EXPECT_FALSE(audio().musicPlaying);
    playBgm("main_bgm.mp3", true);
    EXPECT_EQ(audio().musicStarts, starts + 1);
    EXPECT_TRUE(audio().musicPlaying);
}

TEST_F(Sound, AnotherMusicReplacesThePlayingOne) {
    playBgm("main_bgm.mp3", true);
    const int starts = audio().musicStarts;
    playBgm("enemy_bgm.mp3", false);
    EXPECT_EQ(audio().musicStarts, starts + 1);
    EXPECT_EQ(audio().music, path("enemy_bgm.mp3"));
    EXPECT_FALSE(audio().musicLoop);
    playBgm("main_bgm.mp3", true);  // back again: it is no longer the current one
    EXPECT_EQ(audio().musicStarts, starts + 2);
}

TEST_F(Sound, EffectsPlayOnceEach) {
    // The same file twice must give two different ids, so two plays of one effect can be told
    // apart.
    const unsigned a = playEffect("se_ok.mp3");
    const unsigned b = playEffect("se_ok.mp3");
    EXPECT_NE(a, b);
    ASSERT_EQ(audio().effects.size(), 2u);
    EXPECT_EQ(audio().effects[0], path("se_ok.mp3"));
}

TEST_F(Sound, MissingFilesStillCountAsRequested) {
    // SetUp does not create this file. The request still makes the name current, which is why the
    // second call starts nothing.
    EXPECT_TRUE(playBgm("fever_bgm.mp3", true));
    const int starts = audio().musicStarts;
    playBgm("fever_bgm.mp3", true);
    EXPECT_EQ(audio().musicStarts, starts);
    EXPECT_NE(playEffect("se_none.mp3"), 0u);
}

}  // namespace
