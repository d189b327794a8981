// The application's start-up, background and foreground sequences and the title scene, run on the
// real engine with the null backend, the real store and the real game state.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/AudioEngine.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"
#include "game/StateDump.h"
#include "scenes/GameApplication.h"
#include "scenes/HomeScene.h"
#include "scenes/TitleScene.h"
#include "screens/ScreenTestSupport.h"
#include "toolkit/Format.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using screentest::kStart;
using screentest::ScreenTest;

namespace {

class ApplicationTest : public ScreenTest {
protected:
    static engine::Director* director() { return engine::Director::getInstance(); }
    static engine::AudioEngine* audioEngine() { return engine::AudioEngine::getInstance(); }
    static nlohmann::json dumpOf(const GameManager& gm) { return nlohmann::json::parse(dumpGameState(gm)); }

    /// The running home scene, or null.
    static HomeScene* runningHome() {
        engine::Scene* scene = running();
        if (scene == nullptr || scene->getChildren().empty())
            return nullptr;
        return dynamic_cast<HomeScene*>(scene->getChildren().front());
    }
    /// Launch, tap the title and wait for the fade.
    HomeScene* launchToHome() {
        EXPECT_TRUE(app_.applicationDidFinishLaunching());
        frames(1);
        tapAt(Vec2(320, 568));
        wait(TitleScene::TRANSITION_SECONDS + 0.1);
        return runningHome();
    }

    /// Writes a saved game as an earlier run left it: tutorial over, `killers` coins held, the
    /// time away scheduled at the current clock.
    void writeEarlierRun(int killers) {
        GameManager earlier;
        earlier.seedRandom(3);
        SaveManager store(&earlier);
        while (!earlier.hasTutorialEnded())
            earlier.proceedTutorialState();
        earlier.addHeroNum(1'000'000);
        for (int i = 0; i < killers; ++i)
            ASSERT_TRUE(earlier.buyNextKiller());
        ASSERT_TRUE(earlier.buyNextStageItem(0));
        earlier.onEnterBackground();
        ASSERT_TRUE(store.save());
    }

    GameApplication app_;
};

TEST_F(ApplicationTest, LaunchSetsTheDisplayAndRunsTheTitle) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    EXPECT_EQ(GameApplication::getInstance(), &app_);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director()->getDesignSize(), engine::Size(640, 1136));
    const engine::GLContextAttrs& attrs = GameApplication::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits + attrs.greenBits + attrs.blueBits + attrs.alphaBits, 32);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
    frames(1);
    engine::Node* title = find("title.png");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), Vec2(0, 0));
    EXPECT_EQ(title->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(audioEngine()->getBackgroundMusicFile(), "main_bgm.mp3");
    EXPECT_TRUE(audioEngine()->isBackgroundMusicPlaying());
}

TEST_F(ApplicationTest, ATapAnywhereOnTheTitleFadesIntoTheHomeSceneOnce) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    frames(1);
    // Began on the title, released elsewhere.
    director()->touchBegan(Vec2(100, 100));
    director()->touchEnded(Vec2(600, 1000));
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);
    frames(1);
    auto* fade = dynamic_cast<engine::TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 3.0f);
    tapAt(Vec2(320, 568));
    wait(1.0);
    tapAt(Vec2(320, 568));
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);
    wait(2.1);
    HomeScene* home = runningHome();
    ASSERT_NE(home, nullptr);
    // The title's music goes on into the home scene without a restart.
    EXPECT_EQ(audio().musicStarts, 1);
    EXPECT_EQ(getGameManager()->getDelegate(), &home->session());
}

TEST_F(ApplicationTest, LaunchLoadsTheSaveBeforeReplayingTheTimeAwayAndTheHomeSceneSumsItUp) {
    writeEarlierRun(2);
    advanceClock(6 * 3600);
    HomeScene* home = launchToHome();
    ASSERT_NE(home, nullptr);
    GameManager* gm = getGameManager();
    // The replay ran over the loaded schedule: two visits repelled by the two coins, the later
    // ones took heroes.
    EXPECT_EQ(gm->getKillEnemyNumInBackground(), 2);
    EXPECT_GT(gm->getKilledHeroNumInBackground(), 0u);
    DialogLayer* d = home->getDialog();
    ASSERT_TRUE(d->isOpen());
    EXPECT_EQ(d->getTitleLabel()->getString(), TEXT_DIALOG_FROM_BACKGROUND_TITLE);
    EXPECT_EQ(d->getPicture(), nullptr);
    EXPECT_EQ(d->getMessageLabel()->getString(),
              TEXT_ENEMY + "を2回撃退しました。\n「" +
                  getCommaStringFromNumber(gm->getKilledHeroNumInBackground()) + TEXT_UNIT + "」のぽむたが" +
                  TEXT_ENEMY + "にやられました。");
    EXPECT_TRUE(home->getDimLayer()->isVisible());
}

TEST_F(ApplicationTest, WithoutCoinsTheSummaryHasOnlyTheHeroLine) {
    writeEarlierRun(0);
    advanceClock(6 * 3600);
    HomeScene* home = launchToHome();
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(getGameManager()->getKillEnemyNumInBackground(), 0);
    ASSERT_GT(getGameManager()->getKilledHeroNumInBackground(), 0u);
    ASSERT_TRUE(home->getDialog()->isOpen());
    EXPECT_EQ(home->getDialog()->getMessageLabel()->getString(),
              "「" + getCommaStringFromNumber(getGameManager()->getKilledHeroNumInBackground()) + TEXT_UNIT +
                  "」のぽむたが" + TEXT_ENEMY + "にやられました。");
    // Its OK button closes it and the game goes on.
    wait(0.3);
    tap(home->getDialog()->getMainButtonMenu()->getChildren().front());
    EXPECT_FALSE(home->getDialog()->isOpen());
    EXPECT_FALSE(home->isPausingNow());
}

TEST_F(ApplicationTest, AFirstRunShowsNoSummary) {
    HomeScene* home = launchToHome();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->getDialog()->isOpen());
}

TEST_F(ApplicationTest, BackgroundSavesTheScheduleMadeForTheTimeAway) {
    endTutorialAndSave();
    HomeScene* home = launchToHome();
    ASSERT_NE(home, nullptr);
    app_.applicationDidEnterBackground();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_TRUE(audioEngine()->isBackgroundMusicPaused());
    EXPECT_TRUE(audioEngine()->areEffectsPaused());
    EXPECT_TRUE(app_.isInBackground());

    GameManager reread;
    SaveManager store(&reread);
    ASSERT_TRUE(store.load());
    EXPECT_EQ(dumpOf(reread)["enemyPredicates"].size(), 24u);
    EXPECT_EQ(dumpOf(reread)["enemyPredicates"], dumpOf(*getGameManager())["enemyPredicates"]);
}

TEST_F(ApplicationTest, LeavingTwiceOrReturningWithoutLeavingChangesNothing) {
    endTutorialAndSave();
    ASSERT_NE(launchToHome(), nullptr);
    // Back without having left: nothing is reloaded over the running game.
    getGameManager()->addHeroNum(77);
    app_.applicationWillEnterForeground();
    EXPECT_EQ(getGameManager()->getCurrentHeroNum(), 77u);

    app_.applicationDidEnterBackground();
    const nlohmann::json schedule = dumpOf(*getGameManager())["enemyPredicates"];
    advanceClock(600);
    app_.applicationDidEnterBackground();
    EXPECT_EQ(dumpOf(*getGameManager())["enemyPredicates"], schedule);

    advanceClock(60);
    app_.applicationWillEnterForeground();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(audioEngine()->isBackgroundMusicPaused());
    const nlohmann::json afterReturn = dumpOf(*getGameManager());
    app_.applicationWillEnterForeground();
    EXPECT_EQ(dumpOf(*getGameManager()), afterReturn);
}

TEST_F(ApplicationTest, ReturningResumesAndTheFirstFrameCreditsNothingAgain) {
    endTutorial();
    getGameManager()->addHeroNum(1'000'000);
    ASSERT_TRUE(getGameManager()->buyNextStageItem(0));
    ASSERT_TRUE(getSaveManager()->save());
    HomeScene* home = launchToHome();
    ASSERT_NE(home, nullptr);
    app_.applicationDidEnterBackground();
    advanceClock(3600);
    app_.applicationWillEnterForeground();
    const uint64_t replayed = getGameManager()->getCurrentHeroNum();
    // A frame with a long dt (a phone's first frame after sleeping) adds nothing on top of the replay.
    director()->runFrame(30.0f);
    EXPECT_EQ(getGameManager()->getCurrentHeroNum(), replayed);
    wait(20.0);
    EXPECT_GT(getGameManager()->getCurrentHeroNum(), replayed);
}

TEST_F(ApplicationTest, TheTitleAndTheHomeSceneWorkWithoutAHost) {
    HomeScene* home = launchToHome();
    ASSERT_NE(home, nullptr);
    app_.applicationDidEnterBackground();
    app_.applicationWillEnterForeground();
    // No host: no video ad can be playing, so the return always resumes.
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(app_.isHeldByVideoAd());
    wait(1.0);
    EXPECT_EQ(runningHome(), home);
}

TEST_F(ApplicationTest, AnEngineThatEndsInTheFrameAScreenWasBuiltTakesItDownCleanly) {
    // The scene and its touch listener are still in the frame's autorelease pool, and the engine
    // drops its listeners before the pool goes: the screen's destructor must not reach a listener
    // that is gone (the sanitizer build of the tests catches it).
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    director()->end();
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);

    endTutorial();
    director()->runWithScene(HomeScene::createScene());
    director()->end();
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
}

TEST_F(ApplicationTest, TheTitleGoesToTheBackgroundAndBackLikeTheHomeScene) {
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    frames(1);
    app_.applicationDidEnterBackground();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_TRUE(audioEngine()->isBackgroundMusicPaused());
    frames(10);  // frames while away move nothing
    app_.applicationWillEnterForeground();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_FALSE(audioEngine()->isBackgroundMusicPaused());
    frames(1);
    tapAt(Vec2(320, 568));
    wait(TitleScene::TRANSITION_SECONDS + 0.1);
    EXPECT_NE(runningHome(), nullptr);
}

}  // namespace
