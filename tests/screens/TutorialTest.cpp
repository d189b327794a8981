// The first-run tutorial on the real home scene: pages, their conditions, the held-back tabs and
// the reward.
#include <gtest/gtest.h>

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
    }
    void TearDown() override {
        HomeTest::TearDown();
        RecordingTab::uninstall();
    }
    RecordingTab* field() const { return dynamic_cast<RecordingTab*>(home()->getHomeLayer()); }
    engine::MenuItem* okButton() const {
        engine::Sprite* panel = home()->getTutorialPanel();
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
    engine::Sprite* panel = home()->getTutorialPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getName(), "tutorial1.png");
    EXPECT_EQ(panel->getLocalZOrder(), 11);
    EXPECT_TRUE(home()->isPausingNow());
    EXPECT_FALSE(home()->getPowerupTabItem()->isEnabled());
    EXPECT_FALSE(home()->getStatusTabItem()->isEnabled());
    EXPECT_TRUE(home()->getHomeTabItem()->isEnabled());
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
    EXPECT_EQ(home()->getTutorialPanel()->getName(), "tutorial2.png");
    closePage();

    // Page 2 waits for the enemy's first blow, not only for the enemy.
    gm->addHeroNum(1000);
    ASSERT_TRUE(gm->forceAppearEnemy());
    frames(2);
    EXPECT_FALSE(home()->isOpenTutorial());
    home()->enemyAttackdCallback();
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(home()->getTutorialPanel()->getName(), "tutorial3.png");
    closePage();

    // Page 3 waits for the enemy to be gone and the all-green animation to have ended.
    home()->enemyKillCallback();
    frames(2);
    EXPECT_FALSE(home()->isOpenTutorial());
    field()->allGreenFinished = true;
    frames(1);
    ASSERT_TRUE(home()->isOpenTutorial());
    EXPECT_EQ(home()->getTutorialPanel()->getName(), "tutorial4.png");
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
    EXPECT_TRUE(home()->getPowerupTabItem()->isEnabled());
    EXPECT_TRUE(home()->getStatusTabItem()->isEnabled());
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
}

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

}  // namespace
