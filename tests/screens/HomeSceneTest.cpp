// The home scene: its layout, the per-frame order, tabs, badges, music, saves and the delegate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "screens/RecordingTab.h"
#include "screens/ScreenTestSupport.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using screentest::HomeTest;
using screentest::RecordingTab;

namespace {

// Runs the home scene with recording tabs in place of the real ones and checks what a player would
// see, hear and save. SetUp installs the recorder before startHome() builds the scene, so tab
// calls end up as text lines in log_, which the tabs share. A test then drives the scene with
// frames, waits, taps or the scene's own callbacks, and reads back the log, the nodes and the
// shared game manager. Lines from building the scene stay in the log until clearLog(), so tests
// that count calls after that point clear it first.
class HomeSceneTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        RecordingTab::install(&log_);
    }
    // log_ is a member of the fixture, so the pointer given to install() stays valid until both
    // steps here are done.
    void TearDown() override {
        HomeTest::TearDown();
        RecordingTab::uninstall();
    }
    // The cast answers null both for a missing layer and for a layer that is no RecordingTab, so
    // one null check covers both.
    RecordingTab* tab(BaseLayer* layer) const { return dynamic_cast<RecordingTab*>(layer); }
    RecordingTab* homeTab() const { return tab(home()->tabs().homeLayer()); }
    RecordingTab* powerupTab() const { return tab(home()->tabs().powerupLayer()); }
    // The status layer is dropped and rebuilt as tabs change, so it is looked up at each call
    // rather than kept.
    RecordingTab* statusTab() const { return tab(home()->tabs().statusLayer()); }
    // Counts whole lines that match exactly. A call logged with arguments must be given with them,
    // as in "powerup: newBadgeItem 2 1"; a bare method name would count 0 there.
    int logged(const std::string& line) const {
        return static_cast<int>(std::count(log_.begin(), log_.end(), line));
    }
    void clearLog() { log_.clear(); }
    /// Brings the foreground visit onto the field now.
    void bringEnemy() {
        // The forced visit may be refused because one is already on the field, and that is just as
        // good here. A failed ASSERT leaves only this helper, so the calling test would still run
        // on.
        ASSERT_TRUE(getGameManager()->forceAppearEnemy() || getGameManager()->isScountManAppearing());
        frames(1);
    }

    std::vector<std::string> log_;
};

TEST_F(HomeSceneTest, BuildsHeaderFooterBadgesAndTabsInTheirPlaces) {
    startHome();
    engine::Sprite* header = home()->header().getHeader();
    EXPECT_EQ(header->getName(), "header.png");
    EXPECT_EQ(header->getPosition(), Vec2(0, 1136));
    // The anchor is the top left corner, so at y = 1136 the header hangs down from the upper edge
    // of the screen.
    EXPECT_EQ(header->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(header->getLocalZOrder(), 4);
    EXPECT_EQ(header->getGlobalZOrder(), 1.0f);
    const engine::Size hs = header->getContentSize();

    engine::Label* heroes = home()->header().getHeroLabel();
    EXPECT_EQ(heroes->getParent(), header);
    EXPECT_EQ(heroes->getPosition(), Vec2(hs.width * 0.5f, hs.height * 0.7f));
    EXPECT_EQ(heroes->getFontSize(), 28);
    EXPECT_EQ(heroes->getGlobalZOrder(), 2.0f);
    EXPECT_EQ(home()->header().getSpeedLabel()->getPosition(), Vec2(hs.width * 0.5f, hs.height * 0.25f));
    EXPECT_EQ(home()->header().getSpeedLabel()->getFontSize(), 20);

    engine::Sprite* footer = home()->footer().getFooter();
    EXPECT_EQ(footer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(footer->getLocalZOrder(), 7);
    const engine::Size fs = footer->getContentSize();
    // The items sit at the middles of the first three of four equal columns: a footer 640 wide
    // would put them at x = 80, 240 and 400.
    EXPECT_EQ(home()->footer().getHomeTabItem()->getPosition(), Vec2(fs.width / 8, fs.height / 2));
    EXPECT_EQ(home()->footer().getPowerupTabItem()->getPosition(), Vec2(fs.width * 3 / 8, fs.height / 2));
    EXPECT_EQ(home()->footer().getStatusTabItem()->getPosition(), Vec2(fs.width * 5 / 8, fs.height / 2));
    EXPECT_EQ(home()->footer().getMenu()->getLocalZOrder(), 8);

    for (auto [badge, item] :
         {std::pair{home()->footer().getEnemyBadge(), home()->footer().getHomeTabItem()},
          std::pair{home()->footer().getNewBadge(), home()->footer().getPowerupTabItem()}}) {
        // The badges exist from the start and are merely transparent; showing or hiding one later
        // is a change of opacity.
        EXPECT_EQ(badge->getOpacity(), 0);
        EXPECT_EQ(badge->getLocalZOrder(), 9);
        // The position is measured in the item's own size, which puts the badge near its upper
        // right corner.
        EXPECT_EQ(badge->getPosition(),
                  Vec2(item->getContentSize().width * 0.8f, item->getContentSize().height * 0.8f));
    }
    EXPECT_NE(find("bg.png"), nullptr);
    EXPECT_EQ(find("bg.png")->getPosition(), Vec2(0, 210));
    EXPECT_EQ(find("logo_banner.png")->getPosition(), Vec2(320, 110));

    const engine::Rect rect = home()->tabs().rect();
    // With a header and a footer each 100 high, the tabs would start at y = 200 and be 1136 - 100
    // - 100 - 100 + 1 = 837 high. They would then end at 1037, one point above the header's lower
    // edge at 1036.
    EXPECT_EQ(rect, engine::Rect(0, fs.height + 100, 640, 1136 - fs.height - hs.height - 100 + 1));
    // The top edge of the tabs lies one point above the header's lower edge.
    EXPECT_EQ(rect.getMaxY(), 1136 - hs.height + 1);

    ASSERT_NE(homeTab(), nullptr);
    EXPECT_TRUE(homeTab()->isVisible());
    EXPECT_EQ(homeTab()->getPosition(), rect.origin);
    EXPECT_EQ(homeTab()->getContentSize(), rect.size);
    EXPECT_EQ(homeTab()->getContext(), home());
    EXPECT_EQ(homeTab()->getLocalZOrder(), 3);
    ASSERT_NE(powerupTab(), nullptr);
    // The powerup tab is built along with the scene but waits hidden and paused, whereas the
    // status tab has no layer until it is first opened.
    EXPECT_FALSE(powerupTab()->isVisible());
    EXPECT_TRUE(powerupTab()->paused);
    EXPECT_EQ(home()->tabs().statusLayer(), nullptr);
    EXPECT_EQ(home()->tabs().currentTab(), TabType::HOME);

    EXPECT_EQ(home()->getDialog()->getLocalZOrder(), 15);
    // One step below the dialog at 15, so the dialog itself is not dimmed.
    EXPECT_EQ(home()->getDimLayer()->getLocalZOrder(), 14);
    EXPECT_FALSE(home()->getDimLayer()->isVisible());
    EXPECT_EQ(home()->getDimLayer()->getOpacity(), 127);
    EXPECT_EQ(getGameManager()->getDelegate(), &home()->session());
}

TEST_F(HomeSceneTest, TheHeaderCountsHeroesAndSpeedEveryFrame) {
    startHome();
    getGameManager()->addHeroNum(1234);
    // The label text is refreshed by the frame, not by addHeroNum(), so a frame must pass before
    // the text is read.
    frames(1);
    EXPECT_EQ(home()->header().getHeroLabel()->getString(), "1,234 " + TEXT_UNIT);
    EXPECT_EQ(home()->header().getSpeedLabel()->getString(), "0.0 /秒");
}

TEST_F(HomeSceneTest, TheHeroCountShrinksToStayOnItsPlate) {
    startHome();
    engine::Label* label = home()->header().getHeroLabel();
    // The last value has 20 digits and, with its separators, 26 characters before the unit; 0 and
    // 1,234 are the ones expected to fit at full size.
    const uint64_t counts[] = {0, 1234, 999'999'999'999, 1'000'000'000'000'000, UINT64_MAX};
    for (const uint64_t n : counts) {
        SCOPED_TRACE(n);
        // The count is emptied first so that it becomes exactly n; adding UINT64_MAX to what the
        // previous round left would overflow.
        getGameManager()->subHeroNum(getGameManager()->getCurrentHeroNum());
        getGameManager()->addHeroNum(n);
        frames(1);
        const engine::Rect box = label->getBoundingBox();
        EXPECT_LE(box.size.width, 348.5f);
        EXPECT_NEAR(box.getMidX(), 320, 0.5f);     // still centred on the plate
        EXPECT_FLOAT_EQ(label->getScale(), 1.0f);  // the text is set smaller, the node keeps its scale
        if (n <= 1234) {
            EXPECT_FLOAT_EQ(label->getStyle().size, 28.0f);  // a count that fits keeps its size
        }
    }
    EXPECT_LT(label->getStyle().size, 28.0f);  // the largest count did not fit as it was
}

TEST_F(HomeSceneTest, TheSpeedStaysOnItsPlateWhileTheBoostPulsesIt) {
    // Every stage at the largest item count a save can hold: far more than 10^13 a second.
    engine::UserDefault* store = engine::UserDefault::getInstance();
    // Writes the counts straight into the store under the save's keys and lets load() bring them
    // into the game, so no purchase is needed. The ASSERT inside returns from the lambda only.
    const auto setItems = [store](int items) {
        for (int stage = 0; stage < STAGE_COUNT; ++stage)
            store->setIntegerForKey("stage_info_" + std::to_string(stage) + "_itemCount", items);
        store->setIntegerForKey("tutorialState", TUTORIAL_STATE_ENDED);
        ASSERT_TRUE(getSaveManager()->load());
    };
    // Must come before startHome(), so that the scene is built on the loaded counts.
    setItems(INT32_MAX);
    startHome();
    home()->startShareBoostCallback();
    engine::Label* label = home()->header().getSpeedLabel();
    float widest = 0;
    for (int frame = 0; frame < 40; ++frame) {  // more than one pulse
        frames(1);
        // The width is sampled at every frame because the pulse changes it; a single reading could
        // miss the widest moment.
        widest = std::max(widest, label->getBoundingBox().size.width);
        EXPECT_NEAR(label->getBoundingBox().getMidX(), 320, 0.5f);
    }
    EXPECT_GT(getGameManager()->getTotalHeroProdSpeed(), 1e13) << label->getString();
    EXPECT_LE(widest, 260.5f) << "the pulse stays on the 260-point plate: " << label->getString();
    // Text that fills 260 points at scale 1.2 is 260 / 1.2 = 216.7 wide at rest. Times 1.1 gives
    // about 238, so the pulse must have passed half of its rise.
    EXPECT_GT(widest, 260 / 1.2f * 1.1f) << "the pulse still shows";
    // Room for the pulse comes from a smaller text size, which leaves the node's scale free for
    // the pulse.
    EXPECT_LT(label->getStyle().size, label->getFontSize());
    // The EXPECT checks above do not end the test, so this reset is reached even when one of them
    // fails.
    setItems(0);  // the shared game as the next test expects it
}

TEST_F(HomeSceneTest, EveryTabRunsEachFrameWhetherShownOrNot) {
    startHome();
    // Building the scene may already have updated the hidden tab, so the exact count of 3 is taken
    // from this starting value.
    const int before = powerupTab()->updates;
    frames(3);
    EXPECT_GE(homeTab()->updates, 3);
    EXPECT_EQ(powerupTab()->updates - before, 3);
    EXPECT_FLOAT_EQ(powerupTab()->lastDt, 1.0f / 60.0f);
}

TEST_F(HomeSceneTest, WithADialogOpenTheGameRunsButTheTabAndFooterStayPaused) {
    endTutorial();
    getGameManager()->addHeroNum(200'000);
    // The bought item produces heroes, and that growth is what shows below that the game runs on
    // behind the dialog.
    ASSERT_TRUE(getGameManager()->buyNextStageItem(0));
    startHome();
    home()->openDialog({.title = "t", .message = "m", .buttonType = ButtonType::OK}, {}, {});
    const uint64_t before = getGameManager()->getCurrentHeroNum();
    // Something resumes the tab behind the dialog's back: the next frame pauses it again.
    homeTab()->resumeLayer();
    wait(20.0);
    EXPECT_GT(getGameManager()->getCurrentHeroNum(), before);
    EXPECT_TRUE(homeTab()->paused);
    EXPECT_TRUE(home()->footer().getMenu()->isPaused());
    // The tab never hears a touch while the dialog is open.
    clearLog();
    tapAt(Vec2(320, 700));
    EXPECT_EQ(logged("home: touch"), 0);
    home()->closeDialog();
    EXPECT_FALSE(homeTab()->paused);
    tapAt(Vec2(320, 700));
    // The log was not cleared since the first tap, so this 1 covers both. The same point now
    // reaches the tab, which shows that the earlier 0 was due to the dialog and not to a tap
    // beside the tab.
    EXPECT_EQ(logged("home: touch"), 1);
}

TEST_F(HomeSceneTest, ChangingTabsShowsOnePausesTheOtherAndRebuildsOnlyTheStatusTab) {
    startHome();
    clearLog();
    tap(home()->footer().getPowerupTabItem());
    EXPECT_EQ(home()->tabs().currentTab(), TabType::POWERUP);
    EXPECT_FALSE(homeTab()->isVisible());
    EXPECT_TRUE(homeTab()->paused);
    EXPECT_TRUE(powerupTab()->isVisible());
    EXPECT_FALSE(powerupTab()->paused);
    // The tab is redrawn once as it comes into view, since it was hidden until now.
    EXPECT_EQ(logged("powerup: drawUpdate"), 1);
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);

    tap(home()->footer().getStatusTabItem());
    RecordingTab* firstStatus = statusTab();
    ASSERT_NE(firstStatus, nullptr);
    EXPECT_EQ(firstStatus->getParent(), home());
    EXPECT_EQ(firstStatus->getPosition(), home()->tabs().rect().origin);
    tap(home()->footer().getStatusTabItem());  // the same tab again: scrolled, not rebuilt
    EXPECT_EQ(statusTab(), firstStatus);
    EXPECT_EQ(logged("status: scrollToTop"), 1);
    EXPECT_EQ(logged("status: initLayer"), 1);

    tap(home()->footer().getHomeTabItem());
    // Leaving the status tab drops its layer, so the next visit builds a new one and initLayer
    // reaches 2. The home and powerup layers are only hidden.
    EXPECT_EQ(home()->tabs().statusLayer(), nullptr);
    EXPECT_TRUE(homeTab()->isVisible());
    tap(home()->footer().getStatusTabItem());
    EXPECT_EQ(logged("status: initLayer"), 2);
    // Five footer taps were made, and the repeated tap on the current tab sounds like the others.
    EXPECT_EQ(effectCount("se_ok.mp3"), 5);
}

TEST_F(HomeSceneTest, TheCurrentTabButtonScrollsItsTabToTheTop) {
    startHome();
    clearLog();
    tap(home()->footer().getHomeTabItem());
    EXPECT_EQ(logged("home: scrollToTop"), 1);
    EXPECT_EQ(logged("home: initLayer"), 0);
    tap(home()->footer().getPowerupTabItem());
    // The first tap only changes to the tab; the second finds it current and scrolls, hence a
    // single scrollToTop.
    tap(home()->footer().getPowerupTabItem());
    EXPECT_EQ(logged("powerup: scrollToTop"), 1);
}

TEST_F(HomeSceneTest, AnEnemyVisitSavesShowsTheBadgeAndAttacksEveryFiveSeconds) {
    startHome();
    clearLog();
    bringEnemy();
    // The logged line carries arguments after the name, so only its beginning is compared; rfind
    // with position 0 looks at the start of the line and nowhere else.
    EXPECT_EQ(std::count_if(log_.begin(), log_.end(),
                            [](const std::string& l) { return l.rfind("home: appearEnemy ", 0) == 0; }),
              1);
    // Saved at once: the store holds the visit count.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("totalEnemyAppearCount", -1),
              getGameManager()->getTotalEnemyAppearCount());
    wait(1.0);
    EXPECT_EQ(home()->footer().getEnemyBadge()->getOpacity(), 255);
    EXPECT_EQ(logged("home: enemyTryAttack"), 0);
    // 5.1 seconds have now passed, just over one attack interval; the next wait reaches 10.1 and
    // so the second attack.
    wait(4.1);
    EXPECT_EQ(logged("home: enemyTryAttack"), 1);
    wait(5.0);
    EXPECT_EQ(logged("home: enemyTryAttack"), 2);

    // The player drives it off: timer cleared, badge fades out.
    const uint64_t bonus = home()->enemyKillCallback();
    EXPECT_GE(bonus, 1u);
    EXPECT_EQ(home()->session().getEnemyAttackTimer(), 0.0f);
    wait(1.0);
    EXPECT_EQ(home()->footer().getEnemyBadge()->getOpacity(), 0);
    // Long enough for two more attacks if the timer were still running.
    wait(10.0);
    EXPECT_EQ(logged("home: enemyTryAttack"), 2);
}

TEST_F(HomeSceneTest, TheLandingBlowTakesHeroesThroughTheScene) {
    startHome();
    getGameManager()->addHeroNum(1000);
    bringEnemy();
    const uint64_t taken = home()->enemyAttackdCallback();
    EXPECT_GE(taken, 1u);
    // The equality is exact because no stage item was bought, so the frame in bringEnemy()
    // produces no heroes.
    EXPECT_EQ(getGameManager()->getCurrentHeroNum(), 1000 - taken);
    EXPECT_EQ(getGameManager()->getTotalHeroNumKilledByEnemy(), taken);
}

TEST_F(HomeSceneTest, ABoostSendsTheEnemyAwayAndPlaysTheFeverMusic) {
    startHome();
    bringEnemy();
    wait(1.0);
    // The badge must be fully visible first, or the opacity of 0 further down would prove nothing.
    ASSERT_EQ(home()->footer().getEnemyBadge()->getOpacity(), 255);
    clearLog();
    home()->startShareBoostCallback();
    EXPECT_TRUE(getGameManager()->isShareBoosting());
    EXPECT_FALSE(getGameManager()->isScountManAppearing());
    EXPECT_EQ(logged("home: disappearEnemy"), 1);
    EXPECT_EQ(logged("home: startFeverEffects"), 1);
    EXPECT_EQ(bgm(), "fever_bgm.mp3");
    EXPECT_EQ(home()->header().getSpeedLabel()->getColor(), engine::Color3B::yellow());
    wait(1.0);
    EXPECT_EQ(home()->footer().getEnemyBadge()->getOpacity(), 0);
    // The speed label pulses between 1.0 and 1.2.
    wait(0.25);
    // Read 1.25 seconds after the boost began, near the top of a pulse; 1.15 to 1.25 passes.
    // Changing either wait above would move the reading to another point of the pulse.
    EXPECT_NEAR(home()->header().getSpeedLabel()->getScale(), 1.2f, 0.05f);
}

TEST_F(HomeSceneTest, TheEndOfABoostRestoresTheLookAndTheMusic) {
    startHome();
    home()->startShareBoostCallback();
    clearLog();
    // The length is asked from the game, with a second added so that the end of the boost has been
    // handled.
    wait(g_getShareBoostTime() + 1.0);
    EXPECT_FALSE(getGameManager()->isShareBoosting());
    EXPECT_EQ(logged("home: endFeverEffects"), 1);
    EXPECT_EQ(bgm(), "main_bgm.mp3");
    EXPECT_EQ(home()->header().getSpeedLabel()->getColor(), engine::Color3B::white());
    EXPECT_FLOAT_EQ(home()->header().getSpeedLabel()->getScale(), 1.0f);
}

TEST_F(HomeSceneTest, ABoostRunningWhenTheSceneIsBuiltShowsAtOnce) {
    endTutorial();
    // The boost starts before there is a scene to be told of it, so the scene has to ask for the
    // running state while it is built.
    getGameManager()->shareBoost();
    startHome();
    EXPECT_EQ(bgm(), "fever_bgm.mp3");
    EXPECT_EQ(home()->header().getSpeedLabel()->getColor(), engine::Color3B::yellow());
}

TEST_F(HomeSceneTest, NewItemBadgesFadeOnlyAfterTheTutorial) {
    // With false the tutorial is still running, so both badge requests below must leave the
    // opacity at 0.
    startHome(false);
    home()->showNewItemBadgeWithGenerator(1);
    home()->showEnemyBadge();
    wait(1.0);
    EXPECT_EQ(home()->footer().getNewBadge()->getOpacity(), 0);
    EXPECT_EQ(home()->footer().getEnemyBadge()->getOpacity(), 0);
    // The powerup tab still learns of the new item.
    EXPECT_EQ(logged("powerup: newBadgeGenerator 1"), 1);
    endTutorial();
    home()->showNewItemBadgeWithPowerupItem(2, 1);
    wait(1.0);
    EXPECT_EQ(home()->footer().getNewBadge()->getOpacity(), 255);
    EXPECT_EQ(logged("powerup: newBadgeItem 2 1"), 1);
    home()->hideNewItemBadge();
    wait(1.0);
    EXPECT_EQ(home()->footer().getNewBadge()->getOpacity(), 0);
}

// The game manager lives on after the scene and holds a plain pointer to the scene's session. If
// the scene did not clear it, the next call to the delegate would reach a destroyed object.
TEST_F(HomeSceneTest, TheSceneLeavesTheDelegateWhenItIsDestroyed) {
    startHome();
    ASSERT_EQ(getGameManager()->getDelegate(), &home()->session());
    engine::Director::getInstance()->end();
    // The scene goes away in the frame that follows end(), so one of zero length is run before the
    // delegate is read.
    engine::Director::getInstance()->runFrame(0);
    EXPECT_EQ(getGameManager()->getDelegate(), nullptr);
}

TEST_F(HomeSceneTest, WithoutTabClassesTheSceneStillRuns) {
    // Every tab class missing (or failing to build): the builders answer null.
    for (TabType t : {TabType::HOME, TabType::POWERUP, TabType::STATUS})
        TabFactory::setBuilder(t, [] { return static_cast<BaseLayer*>(nullptr); });
    startHome();
    EXPECT_EQ(home()->tabs().homeLayer(), nullptr);
    EXPECT_EQ(home()->tabs().powerupLayer(), nullptr);
    getGameManager()->forceAppearEnemy();
    // Longer than the five seconds to the first attack, so the scene also goes through an attack
    // with no home tab to pass it to.
    wait(6.0);
    tap(home()->footer().getStatusTabItem());
    // The second tap asks for a scroll to the top, this time with no layer to scroll.
    tap(home()->footer().getStatusTabItem());
    EXPECT_EQ(home()->tabs().currentTab(), TabType::STATUS);
    EXPECT_EQ(home()->tabs().statusLayer(), nullptr);
    home()->startShareBoostCallback();
    frames(2);
    EXPECT_EQ(bgm(), "fever_bgm.mp3");
}

TEST_F(HomeSceneTest, TheReplayOfTheTimeAwayRedrawsEveryTab) {
    startHome();
    // Opened first because the status tab has no layer before that; the redraw caused by this tap
    // is then cleared from the log.
    tap(home()->footer().getStatusTabItem());
    clearLog();
    getGameManager()->onEnterForeground();
    EXPECT_EQ(logged("home: drawUpdate"), 1);
    EXPECT_EQ(logged("powerup: drawUpdate"), 1);
    EXPECT_EQ(logged("status: drawUpdate"), 1);
    // A return from the background shows no summary: that is for a cold start only.
    EXPECT_FALSE(home()->getDialog()->isOpen());
}

}  // namespace
