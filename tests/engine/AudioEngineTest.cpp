/*
 * Checks the audio engine through the state its test backend records, so no sound is needed. Calls
 * go to the shared engine object, and the expectations compare what the engine reports with what
 * reached the backend. The two can differ: for a missing file the engine keeps the requested state
 * while the backend plays nothing.
 */
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/AudioEngine.h"

using namespace engine;

namespace {

class Audio : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        file("a.mp3", "x");
        file("b.mp3", "x");
        // The engine object outlives a single test, so music or paused effects left by an earlier
        // one are cleared before the next begins.
        audio()->stopBackgroundMusic();
        audio()->resumeAllEffects();
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
};

TEST_F(Audio, OneTrackPlaysPausesAndResumes) {
    audio()->playBackgroundMusic("a.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    // The backend is given the full path, while the engine itself reports the name as it was
    // passed in.
    EXPECT_EQ(backend->audio().music, dir.str() + "/a.mp3");
    EXPECT_TRUE(backend->audio().musicLoop);
    audio()->pauseBackgroundMusic();
    EXPECT_TRUE(audio()->isBackgroundMusicPaused());
    EXPECT_TRUE(backend->audio().musicPaused);
    audio()->resumeBackgroundMusic();
    EXPECT_FALSE(backend->audio().musicPaused);
    audio()->playBackgroundMusic("b.mp3", false);
    // Counts the starts of both tracks; the resume in between must not count as a new start.
    EXPECT_EQ(backend->audio().musicStarts, 2);
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_FALSE(backend->audio().musicPlaying);
}

TEST_F(Audio, EffectsGetDistinctIdsAndPauseTogether) {
    const unsigned a = audio()->playEffect("a.mp3");
    const unsigned b = audio()->playEffect("b.mp3");
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(backend->audio().effects.size(), 2u);
    audio()->pauseAllEffects();
    EXPECT_TRUE(backend->audio().effectsPaused);
    audio()->resumeAllEffects();
    EXPECT_FALSE(backend->audio().effectsPaused);
}

TEST_F(Audio, AMissingFilePlaysSilenceButTheStateFollows) {
    audio()->playBackgroundMusic("a.mp3", true);
    audio()->playBackgroundMusic("none.mp3", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    EXPECT_EQ(audio()->getBackgroundMusicFile(), "none.mp3");
    EXPECT_FALSE(backend->audio().musicPlaying);  // the old track does not go on instead
    // The caller still gets a nonzero id, although no effect reached the backend.
    EXPECT_NE(audio()->playEffect("none.mp3"), 0u);
    EXPECT_TRUE(backend->audio().effects.empty());
}

TEST_F(Audio, VolumesStayInRange) {
    // Out-of-range values are clamped to the nearest end: 3 becomes 1 and -1 becomes 0.
    audio()->setBackgroundMusicVolume(3);
    audio()->setEffectsVolume(-1);
    EXPECT_EQ(backend->audio().musicVolume, 1);
    EXPECT_EQ(backend->audio().effectsVolume, 0);
    // Full volume is put back because the setting would otherwise stay in the shared engine for
    // later tests.
    audio()->setBackgroundMusicVolume(1);
    audio()->setEffectsVolume(1);
}

}  // namespace
