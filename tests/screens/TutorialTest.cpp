// The first-run tutorial on the real home scene: pages, their conditions, the held-back tabs and
// the reward.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "screens/RecordingTab.h"
#include "screens/ScreenTestSupport.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using screentest::HomeTest;
using screentest::RecordingTab;

namespace {

class TutorialTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        RecordingTab::install(&log_);
        resetGame();
    }
    void TearDown() override {
        HomeTest::TearDown();
        RecordingTab::uninstall();
        resetGame();
    }
    /// The shared game state as a first run finds it: nothing of another test leaks in.
    static void resetGame() {
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setIntegerForKey("tutorialState", TUTORIAL_STATE_ENDED);
        getSaveManager()->load();
        store->setIntegerForKey("tutorialState", TUTORIAL_STATE_STEP0);
        getSaveManager()->load();
        getGameManager()->clearAppearingEnemyInfo();
        getGameManager()->seedRandom(11);
    }
    /// Closes pages until the tutorial stands at `state` with no page shown.
    void closePagesUntil(TutorialState state) {
        while (getGameManager()->getTutorialState() != state) {
            if (!home()->isOpenTutorial())
                home()->openTutorial(getGameManager()->getTutorialState());
            closePage();
        }
    }
    /// Opens stage 0 in the simulation, as its first item bought does.
    static void openStage0() {
        GameManager* gm = getGameManager();
        gm->addHeroNum(gm->getNextStageItemPrice(0) + 1000);
        ASSERT_TRUE(gm->buyNextStageItem(0));
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(log_.begin(), log_.end(), line));
    }
    RecordingTab* field() const { return dynamic_cast<RecordingTab*>(home()->tabs().homeLayer()); }
    engine::MenuItem* okButton() const {
        engine::Sprite* panel = home()->tutorial().getPanel();
        if (panel == nullptr)
            return nullptr;
        for (engine::Node* child : panel->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
                return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
            }
        }
        return nullptr;
    }
    /// Waits for the page to slide in, taps OK and waits for it to slide away.
    void closePage() {
        wait(0.7);
        tap(okButton());
        wait(0.7);
    }
    std::vector<std::string> log_;
};

TEST_F(TutorialTest, TheFirstPageSlidesInAtOnceAndTheTabsAreHeldBack) {
    startHome(false);
    engine::Sprite* panel = home()->tutorial().getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getName(), "tutorial1.png");
    EXPECT_EQ(panel->getLocalZOrder(), 11);
    EXPECT_TRUE(home()->isPausingNow());
    EXPECT_FALSE(home()->footer().getPowerupTabItem()->isEnabled());
    EXPECT_FALSE(home()->footer().getStatusTabItem()->isEnabled());
    EXPECT_TRUE(home()->footer().getHomeTabItem()->isEnabled());
    wait(0.6);
    EXPECT_EQ(panel->getPosition(), Vec2(320, 568));
    engine::MenuItem* ok = okButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getName(), "dialog_ok_button.png");
    EXPECT_EQ(ok->getParent()->getPosition(),
              Vec2(panel->getContentSize().width * 0.5f, panel->getContentSize().height * 0.1f));
}

TEST_F(TutorialTest, EachPageWaitsForWhatThePageBeforeAsked) {
    startHome(false);
    GameManager* gm = getGameManager();
    closePage();
    EXPECT_EQ(gm->getTutorialState(), TUTORIAL_STATE_STEP1);
    EXPECT_FALSE(home()->isOpenTutorial());
    EXPECT_FALSE(home()->isPausingNow());

    while (gm->getTotalHeroNumByTap() < 14)
        gm->tapGenerator();
    frames(2);
    EXPECT_FALSE(home()->isOpenTutorial());
    gm->tapGenerator();
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(home()->tutorial().getPanel()->getName(), "tutorial2.png");
    closePage();

    // Page 2 waits for the enemy's first blow, not only for the enemy.
    gm->addHeroNum(1000);
    ASSERT_TRUE(gm->forceAppearEnemy());
    frames(2);
    EXPECT_FALSE(home()->isOpenTutorial());
    home()->enemyAttackdCallback();
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(home()->tutorial().getPanel()->getName(), "tutorial3.png");
    closePage();

    // Page 3 waits for the enemy to be gone and the all-green animation to have ended.
    home()->enemyKillCallback();
    frames(2);
    EXPECT_FALSE(home()->isOpenTutorial());
    field()->allGreenFinished = true;
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(home()->tutorial().getPanel()->getName(), "tutorial4.png");
}

TEST_F(TutorialTest, TheLastPageReleasesTheTabsSavesAndRewardsWhenTheDialogCloses) {
    startHome(false);
    GameManager* gm = getGameManager();
    while (gm->getTutorialState() != TUTORIAL_STATE_STEP3)
        gm->proceedTutorialState();
    field()->allGreenFinished = true;
    // The first visit of the tutorial came and went.
    gm->addHeroNum(10);
    ASSERT_TRUE(gm->forceAppearEnemy());
    home()->enemyKillCallback();
    frames(1);
    // Page 0 was already open from the start; it now advances the state to the end.
    closePage();
    EXPECT_TRUE(gm->hasTutorialEnded());
    EXPECT_TRUE(home()->footer().getPowerupTabItem()->isEnabled());
    EXPECT_TRUE(home()->footer().getStatusTabItem()->isEnabled());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("tutorialState", -1),
              TUTORIAL_STATE_ENDED);

    DialogLayer* d = dialog();
    ASSERT_TRUE(d->isOpen());
    EXPECT_EQ(d->getTitleLabel()->getString(), TEXT_ALERT_BONUS_TUTORIAL_TITLE);
    EXPECT_EQ(d->getMessageLabel()->getString(), TEXT_ALERT_BONUS_TUTORIAL);
    EXPECT_EQ(d->getPicture()->getName(), "chara_1.png");
    const uint64_t before = gm->getCurrentHeroNum();
    wait(0.3);
    // The reward comes with the close, by the OK button here; once.
    engine::MenuItem* ok = dynamic_cast<engine::MenuItem*>(d->getMainButtonMenu()->getChildren().front());
    const engine::Rect box = ok->getWorldBoundingBox();
    tapAt(Vec2(box.getMidX(), box.getMidY()));
    tapAt(Vec2(box.getMidX(), box.getMidY()));
    EXPECT_EQ(gm->getCurrentHeroNum(), before + 100);
    wait(0.3);
    EXPECT_EQ(gm->getCurrentHeroNum(), before + 100);
    // The reward is stored at once: a crash now does not take it away.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("currentHeroNum", ""),
              std::to_string(before + 100));
}

// However the reward dialog is closed, the 100 heroes come exactly once.
enum class CloseWay { OkButton, CloseButton, BackKey };

class TutorialRewardTest : public TutorialTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(TutorialRewardTest, TheRewardComesOnceWhenTheDialogCloses) {
    startHome(false);
    GameManager* gm = getGameManager();
    while (gm->getTutorialState() != TUTORIAL_STATE_STEP3)
        gm->proceedTutorialState();
    closePage();
    ASSERT_TRUE(gm->hasTutorialEnded());
    DialogLayer* d = dialog();
    ASSERT_TRUE(d->isOpen());
    wait(0.3);
    const uint64_t before = gm->getCurrentHeroNum();
    switch (GetParam()) {
        case CloseWay::OkButton:
            tap(d->getMainButtonMenu()->getChildren().front());
            break;
        case CloseWay::CloseButton:
            tap(d->getCloseButtonMenu()->getChildren().front());
            break;
        case CloseWay::BackKey:
            pressBack();
            break;
    }
    wait(0.5);
    EXPECT_FALSE(d->isOpen());
    EXPECT_EQ(gm->getCurrentHeroNum(), before + 100);
    EXPECT_FALSE(home()->isPausingNow());
    pressBack();
    wait(0.5);
    EXPECT_EQ(gm->getCurrentHeroNum(), before + 100);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, TutorialRewardTest,
                         ::testing::Values(CloseWay::OkButton, CloseWay::CloseButton, CloseWay::BackKey));

TEST_F(TutorialTest, ADoubleTapOnAPageAdvancesOnlyOneStep) {
    startHome(false);
    wait(0.7);
    engine::MenuItem* ok = okButton();
    const engine::Rect box = ok->getWorldBoundingBox();
    tapAt(Vec2(box.getMidX(), box.getMidY()));
    frames(3);
    tapAt(Vec2(box.getMidX(), box.getMidY()));
    wait(0.7);
    EXPECT_EQ(getGameManager()->getTutorialState(), TUTORIAL_STATE_STEP1);
}

TEST_F(TutorialTest, TheBackKeyDoesNotCloseAPage) {
    startHome(false);
    wait(0.7);
    pressBack();
    wait(0.7);
    EXPECT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(getGameManager()->getTutorialState(), TUTORIAL_STATE_STEP0);
}

TEST_F(TutorialTest, TheOkButtonGoesDeadOnItsFirstTap) {
    startHome(false);
    wait(0.7);
    engine::MenuItem* ok = okButton();
    tap(ok);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);
    // The page slides away for 0.6 s and only then goes.
    wait(0.5);
    EXPECT_TRUE(home()->isOpenTutorial());
    wait(0.2);
    EXPECT_FALSE(home()->isOpenTutorial());
}

// The tutorial's enemy comes when stage 0 opens; a field left empty at states 2 and 3 calls it back.
TEST_F(TutorialTest, AnEnemyThatLeftUnbeatenDuringPage2IsBroughtBack) {
    startHome(false);
    GameManager* gm = getGameManager();
    closePagesUntil(TUTORIAL_STATE_STEP2);
    openStage0();
    ASSERT_TRUE(gm->forceAppearEnemy());
    home()->enemyAttackdCallback();
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    // The player waits on page 2 until the tenth blow sends the enemy away.
    while (gm->isScountManAppearing())
        home()->enemyAttackdCallback();
    EXPECT_EQ(count("home: disappearEnemy"), 1);
    closePage();
    ASSERT_EQ(gm->getTutorialState(), TUTORIAL_STATE_STEP3);
    EXPECT_FALSE(gm->isScountManAppearing());
    wait(2.5);
    EXPECT_FALSE(gm->isScountManAppearing());
    wait(0.6);
    EXPECT_TRUE(gm->isScountManAppearing());
    EXPECT_EQ(count("home: appearEnemy 0"), 2);
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), 2);
    // Driven off this time, the all-green end brings the last page as usual.
    home()->enemyKillCallback();
    field()->allGreenFinished = true;
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(home()->tutorial().getPanel()->getName(), "tutorial4.png");
}

TEST_F(TutorialTest, AReturnFromTheBackgroundWithStage0OpenStillGetsAnEnemy) {
    startHome(false);
    GameManager* gm = getGameManager();
    closePagesUntil(TUTORIAL_STATE_STEP2);
    openStage0();
    // Back from the background: the stored state (none) sets the tutorial back to its start.
    getSaveManager()->load();
    ASSERT_EQ(gm->getTutorialState(), TUTORIAL_STATE_STEP0);
    while (gm->getTotalHeroNumByTap() < 15)
        gm->tapGenerator();
    closePagesUntil(TUTORIAL_STATE_STEP2);
    EXPECT_FALSE(gm->isScountManAppearing());
    wait(3.1);
    EXPECT_TRUE(gm->isScountManAppearing());
    home()->enemyAttackdCallback();
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(home()->tutorial().getPanel()->getName(), "tutorial3.png");
}

TEST_F(TutorialTest, NoEnemyIsBroughtBeforeStage0OpensNorWhileTheGameIsHeld) {
    startHome(false);
    GameManager* gm = getGameManager();
    closePagesUntil(TUTORIAL_STATE_STEP2);
    // Stage 0 is still shut: the page asks the player to open it, the enemy comes with it.
    wait(10);
    EXPECT_FALSE(gm->isScountManAppearing());

    openStage0();
    home()->openDialog({.title = "t", .message = "m", .buttonType = ButtonType::OK}, nullptr, nullptr);
    wait(10);
    EXPECT_FALSE(gm->isScountManAppearing());
    // The wait starts over once the dialog has gone.
    home()->closeDialog();
    while (home()->isPausingNow())
        frames(1);
    wait(2.9);
    EXPECT_FALSE(gm->isScountManAppearing());
    wait(0.2);
    EXPECT_TRUE(gm->isScountManAppearing());
    EXPECT_EQ(count("home: appearEnemy 0"), 1);
}

TEST_F(TutorialTest, APageWaitsForAnOpenDialogToClose) {
    startHome(false);
    GameManager* gm = getGameManager();
    closePagesUntil(TUTORIAL_STATE_STEP1);
    home()->openDialog({.title = "t", .message = "m", .buttonType = ButtonType::OK}, nullptr, nullptr);
    while (gm->getTotalHeroNumByTap() < 15)
        gm->tapGenerator();
    wait(1);
    EXPECT_FALSE(home()->isOpenTutorial());
    home()->closeDialog();
    wait(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_TRUE(home()->isPausingNow());
    EXPECT_TRUE(field()->paused);
}

}  // namespace
