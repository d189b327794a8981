// The powerup tab on the real home scene with the null backend: its page, the covers and locks of
// the item buttons, each kind of purchase through the dialog, the killers, the badges and the
// video-ad boost button without a host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "screens/RecordingTab.h"
#include "screens/ScreenTestSupport.h"
#include "tabs/PowerupLayer.h"
#include "toolkit/Format.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using screentest::HomeTest;
using screentest::RecordingTab;

namespace {

// The fixture puts a RecordingTab in place of the home tab and leaves the powerup tab real. A test
// calls open() first, then usually presses an item button with press(), which brings up the shared
// dialog, and confirms with buy(). The results are read from the GameManager, the stored values,
// the dialog's labels and the covers on the buttons.
class PowerupLayerTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        // The home field is another developer's class; the powerup tab is the real one.
        TabFactory::setBuilder(TabType::HOME, [] { return RecordingTab::create("home", nullptr); });
    }
    void TearDown() override {
        HomeTest::TearDown();
        // The builder is set through a static call and would outlive the fixture, so it is cleared
        // here.
        TabFactory::setBuilder(TabType::HOME, {});
    }
    /// The home scene on the powerup tab.
    PowerupLayer* open() {
        startHome();
        home()->changeTab(TabType::POWERUP);
        frames(1);
        return layer();
    }
    // Null until the powerup tab exists, and item() uses the result unchecked, so open() has to
    // come first.
    PowerupLayer* layer() const { return dynamic_cast<PowerupLayer*>(home()->tabs().powerupLayer()); }
    engine::MenuItemImage* item(int tag) const { return layer()->getMenuItem(tag); }
    // Covers are found by node name. A cover added without a name is missed here, which is why
    // some tests count the image's children instead.
    static bool has(engine::MenuItemImage* button, const char* cover) {
        return button->getNormalImage()->getChildByName(cover) != nullptr;
    }
    /// Presses an item button the way its menu does (ignored while disabled), then lets the
    /// dialog pop in.
    void press(engine::MenuItem* button) {
        // A fatal assertion leaves this helper but not the calling test, which runs on after the
        // failure.
        ASSERT_NE(button, nullptr);
        // The item is activated directly, without a touch point, so it need not be scrolled into
        // view.
        button->activate();
        wait(0.5);
    }
    engine::MenuItem* dialogButton() const {
        // The dialog can be open without an action button, as for a sold item, and then this
        // returns null. The button is looked up anew on every call because a killer purchase
        // replaces it.
        engine::Menu* menu = dialog()->getMainButtonMenu();
        return menu == nullptr || menu->getChildren().empty()
                   ? nullptr
                   : dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
    }
    /// Taps the dialog's action button on screen.
    void buy() {
        ASSERT_NE(dialogButton(), nullptr);
        tap(dialogButton());
    }
};

TEST_F(PowerupLayerTest, ANewGameShowsTheOwnedItemsSoldTheNextPlainAndTheRestUnknown) {
    open();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        for (int tag : {makeGeneratorTag(i), makeCaseTag(i)}) {
            engine::MenuItemImage* b = item(tag);
            ASSERT_NE(b, nullptr);
            // Index 0 is sold but stays enabled, so that its dialog can still be read. Index 1 is
            // enabled and has neither cover. Indexes 2 to 4 are unknown and disabled.
            EXPECT_EQ(has(b, PowerupLayer::SoldImageNodeName), i == 0);
            EXPECT_EQ(has(b, PowerupLayer::UnknownImageNodeName), i >= 2);
            EXPECT_EQ(b->isEnabled(), i < 2);
        }
    }
    // No stage has an item yet: every powerup item is unknown and cannot be pressed.
    for (int s = 0; s < 10; ++s) {
        for (int p = 0; p < 3; ++p) {
            engine::MenuItemImage* b = item(makePowerupTag(s, p));
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(has(b, PowerupLayer::UnknownImageNodeName));
            EXPECT_FALSE(b->isEnabled());
        }
    }
}

TEST_F(PowerupLayerTest, ThePageReadsSpecialItemsKillersThenTheGridFromTheTop) {
    PowerupLayer* l = open();
    EXPECT_EQ(l->getContentSize(), home()->tabs().rect().size);
    // Grid: generator 0 top left, case 0 second place of the second row, the last powerup item
    // at the bottom right.
    EXPECT_EQ(item(makeGeneratorTag(0))->getPosition(), Vec2(110, 1360));
    EXPECT_EQ(item(makeGeneratorTag(4))->getPosition(), Vec2(110, 1220));
    EXPECT_EQ(item(makeCaseTag(0))->getPosition(), Vec2(250, 1220));
    EXPECT_EQ(item(makeCaseTag(4))->getPosition(), Vec2(250, 1080));
    EXPECT_EQ(item(makePowerupTag(9, 2))->getPosition(), Vec2(530, 100));
    // 5 generators + 5 cases + 10 stages with 3 items = 40 buttons.
    EXPECT_EQ(l->getItemMenu()->getChildrenCount(), 40u);

    engine::Sprite* grid = l->getPowerupSectionBar();
    EXPECT_EQ(grid->getPosition(), Vec2(0, 1440));
    // The y axis points up and the page is stacked from the bottom, so each section starts where
    // the one below it ends. The expected heights are summed from the real image sizes, and a
    // changed picture moves everything above it.
    const float afterGrid = 1440 + grid->getContentSize().height;
    engine::MenuItem* killer = dynamic_cast<engine::MenuItem*>(l->getKillerMenu()->getChildren().front());
    EXPECT_EQ(killer->getPosition(), Vec2(320, afterGrid + 120));
    // The labels start 3 to the right of the button's right edge, one 30 above its middle and one
    // 30 below.
    const float labelX = 320 + killer->getContentSize().width / 2 + 3;
    EXPECT_EQ(l->getKillerCountLabel()->getPosition(), Vec2(labelX, afterGrid + 150));
    EXPECT_EQ(l->getKillerMaxLabel()->getPosition(), Vec2(labelX, afterGrid + 90));
    EXPECT_EQ(l->getKillerCountLabel()->getString(), "x0");
    // A new game owns one case, and a case gives room for two killers.
    EXPECT_EQ(l->getKillerMaxLabel()->getString(), "(最大:2回)");
    EXPECT_EQ(l->getKillerCountLabel()->getColor(), engine::Color3B::black());

    const float afterKiller = afterGrid + 2 * killer->getContentSize().height;
    EXPECT_EQ(l->getKillerSectionBar()->getPosition(), Vec2(0, afterKiller));
    // y1 is the middle of the ad button, 130 above the top edge of the killer bar.
    const float y1 = afterKiller + l->getKillerSectionBar()->getContentSize().height + 130;
    // Without the remote switch: no recommend button, the ad button in the middle.
    engine::MenuItem* ad = dynamic_cast<engine::MenuItem*>(l->getAdMenu()->getChildren().front());
    EXPECT_EQ(ad->getPosition(), Vec2(320, y1));
    EXPECT_EQ(l->getAdLabel()->getPosition(), Vec2(320, y1 - ad->getContentSize().height / 2));
    EXPECT_EQ(l->getAdLabel()->getString(), "動画を見て\nブースト！");
    EXPECT_EQ(l->getRecommendMenu(), nullptr);
    EXPECT_EQ(l->getRecommendLabel(), nullptr);
    // Taking the 130 off again gives the bottom of the special section, which is two ad buttons
    // high.
    const float top = y1 - 130 + 2 * ad->getContentSize().height;
    EXPECT_EQ(l->getSpecialSectionBar()->getPosition(), Vec2(0, top));
    EXPECT_EQ(l->getContainer()->getContentSize().height,
              top + l->getSpecialSectionBar()->getContentSize().height + 1);
    // The top of the page is shown.
    EXPECT_EQ(l->getScrollView()->getContentOffset(), l->getScrollView()->minContainerOffset());
}

TEST_F(PowerupLayerTest, AGeneratorIsBoughtThroughItsDialogAndTheNextOneBecomesBuyable) {
    open();
    GameManager* gm = getGameManager();
    // Generator 1 has a tap condition besides its price. Without these taps the dialog would show
    // the condition and a locked button.
    for (int i = 0; i < 100; ++i)
        gm->tapGenerator();
    gm->addHeroNum(5000);
    press(item(makeGeneratorTag(1)));
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), getTextGeneratorName(1));
    EXPECT_EQ(dialog()->getPriceLabel()->getString(), ": 5,000" + TEXT_UNIT);
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextGeneratorDescription(1));
    EXPECT_EQ(dialog()->getPicture()->getName(), getResourceGeneratorItemNormalName(1));
    // Taken after the dialog has opened, so that sounds from opening it are not counted as part of
    // the purchase.
    const int okBefore = effectCount("se_ok.mp3");

    buy();
    EXPECT_TRUE(gm->isGeneratorSold(1));
    // The default of -1 keeps a missing key from passing as a stored value.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("generatorNum", -1), 1);
    EXPECT_EQ(effectCount("se_ok.mp3"), okBefore + 1);
    EXPECT_FALSE(dialog()->isOpen());
    // The bought one is covered (without the name the build step gives); the next is plain.
    engine::MenuItemImage* bought = item(makeGeneratorTag(1));
    EXPECT_EQ(bought->getNormalImage()->getChildrenCount(), 1u);
    EXPECT_EQ(bought->getNormalImage()->getChildren().front()->getName(), "");
    engine::MenuItemImage* next = item(makeGeneratorTag(2));
    EXPECT_TRUE(next->isEnabled());
    // Generator 2 was unknown and disabled when the tab was built; the purchase has taken its
    // cover off without the tab being shown again.
    EXPECT_EQ(next->getNormalImage()->getChildrenCount(), 0u);
}

TEST_F(PowerupLayerTest, AGeneratorThatNeedsMoreTapsOpensWithItsConditionAndALockedButton) {
    open();
    // There are plenty of heroes, so the tap condition alone stands in the way.
    getGameManager()->addHeroNum(1'000'000);
    engine::MenuItemImage* b = item(makeGeneratorTag(1));
    ASSERT_TRUE(b->isEnabled());
    press(b);
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextGeneratorUnlockCondition(1));
    ASSERT_NE(dialogButton(), nullptr);
    EXPECT_EQ(dialogButton()->getName(), "dialog_buy_locked_button.png");
    // The locked button takes the tap without selling anything or closing the dialog.
    buy();
    EXPECT_FALSE(getGameManager()->isGeneratorSold(1));
    EXPECT_TRUE(dialog()->isOpen());
}

TEST_F(PowerupLayerTest, ASoldItemOpensWithoutAnyButton) {
    open();
    press(item(makeGeneratorTag(0)));
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getMainButtonMenu(), nullptr);
    // An open dialog disables the item menu, so it is closed and given time before the next item
    // is pressed.
    dialog()->close(true);
    wait(0.5);
    press(item(makeCaseTag(0)));
    EXPECT_EQ(dialog()->getMainButtonMenu(), nullptr);
}

TEST_F(PowerupLayerTest, ShortOfHeroesAPurchaseShakesThePriceLineAndChangesNothing) {
    open();
    GameManager* gm = getGameManager();
    press(item(makeCaseTag(1)));
    const int before = effectCount("se_dakudaku.mp3");
    buy();
    // One case is what a new game starts with, so nothing was bought.
    EXPECT_EQ(gm->getCaseCount(), 1);
    EXPECT_TRUE(dialog()->isOpen());
    EXPECT_EQ(effectCount("se_dakudaku.mp3"), before + 1);
    // 0.2 s falls within the shake, when the line is red and stretched. The later check comes 1.3
    // s after the tap, when the colour is back.
    wait(0.2);
    EXPECT_EQ(dialog()->getPriceLabel()->getColor(), engine::Color3B::red());
    EXPECT_EQ(dialog()->getPriceLabel()->getScaleY(), 1.2f);
    wait(1.1);
    EXPECT_EQ(dialog()->getPriceLabel()->getColor(), engine::Color3B::black());
}

TEST_F(PowerupLayerTest, EveryKindShortOfHeroesShakesThePriceLineNotTheHoldingLine) {
    PowerupLayer* l = open();
    GameManager* gm = getGameManager();
    // The taps meet generator 1's condition, so that being short of heroes is what stops it in the
    // loop below.
    for (int i = 0; i < 100; ++i)
        gm->tapGenerator();
    // Stage 0 gets its first item, which is paid exactly: nothing is left for what follows.
    gm->subHeroNum(gm->getCurrentHeroNum());
    // The purse was emptied first and now gets exactly one price, so the purchase brings it to 0
    // whatever the taps earned.
    gm->addHeroNum(gm->getNextStageItemPrice(0));
    ASSERT_TRUE(gm->buyNextStageItem(0));
    ASSERT_EQ(gm->getCurrentHeroNum(), 0u);
    // Leaving the tab and coming back re-evaluates the powerup items. Without it item (0, 0) would
    // still be unknown and disabled, and press() would do nothing.
    home()->changeTab(TabType::HOME);
    home()->changeTab(TabType::POWERUP);
    frames(1);

    struct Case {
        const char* name;
        engine::MenuItem* button;
    };
    const Case cases[] = {
        {"generator", item(makeGeneratorTag(1))},
        {"case", item(makeCaseTag(1))},
        {"powerup item", item(makePowerupTag(0, 0))},
        // Not at its maximum yet: the killer is short of heroes too.
        {"killer", dynamic_cast<engine::MenuItem*>(l->getKillerMenu()->getChildren().front())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(c.button);
        ASSERT_TRUE(dialog()->isOpen());
        // Taken anew for each case, as the sounds of the earlier ones add up.
        const int before = effectCount("se_dakudaku.mp3");
        buy();
        EXPECT_EQ(effectCount("se_dakudaku.mp3"), before + 1);
        EXPECT_TRUE(dialog()->isOpen());
        wait(0.2);
        EXPECT_EQ(dialog()->getPriceLabel()->getColor(), engine::Color3B::red());
        // Not every dialog has a holding line; the label is null where there is none.
        if (engine::Label* holding = dialog()->getSubTextLabel()) {
            EXPECT_EQ(holding->getColor(), engine::Color3B::black());
        }
        dialog()->close(true);
        // Long enough for the shake to end, so a red line from one case cannot satisfy the check
        // of the next.
        wait(1.5);
    }
    EXPECT_FALSE(gm->isGeneratorSold(1));
    EXPECT_FALSE(gm->isCaseSold(1));
    EXPECT_FALSE(gm->isStagePowerupItemSold(0, 0));
    EXPECT_EQ(gm->getCurrentKillerCount(), 0);
}

TEST_F(PowerupLayerTest, CasesAreBoughtInOrderAndRaiseTheKillerMaximumTheLastOpensNothing) {
    PowerupLayer* l = open();
    GameManager* gm = getGameManager();
    // Enough for all four cases in a row, so the order of unlocking is what the loop tests.
    gm->addHeroNum(100'000'000'000'000ULL);
    for (int c = 1; c <= 4; ++c) {
        SCOPED_TRACE(c);
        engine::MenuItemImage* b = item(makeCaseTag(c));
        // Cases 2 to 4 start out disabled, so this holds only if the purchase in the round before
        // has opened the next one.
        ASSERT_TRUE(b->isEnabled());
        press(b);
        buy();
        wait(0.5);
        EXPECT_TRUE(gm->isCaseSold(c));
        // Two killers per owned case: after case 1 two are owned and the maximum is 4, after case
        // 4 five are owned and it is 10.
        EXPECT_EQ(l->getKillerMaxLabel()->getString(), formatText("(最大:%d回)", 2 * (c + 1)));
    }
    // caseNum holds how many cases are owned, 5 after buying case 4. generatorNum differs: it is 1
    // after buying generator 1, although generator 0 is owned as well.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("caseNum", -1), 5);
    // Case 4 has no successor; the tab is whole.
    EXPECT_EQ(l->getItemMenu()->getChildrenCount(), 40u);
    EXPECT_EQ(item(makeCaseTag(4))->getNormalImage()->getChildrenCount(), 1u);
}

TEST_F(PowerupLayerTest, PowerupItemsFollowTheStageAndAreReEvaluatedWhenTheTabIsShown) {
    PowerupLayer* l = open();
    GameManager* gm = getGameManager();
    gm->addHeroNum(1'000'000);
    ASSERT_TRUE(gm->buyNextStageItem(0));
    // Not re-evaluated while the tab stays shown.
    EXPECT_TRUE(has(item(makePowerupTag(0, 0)), PowerupLayer::UnknownImageNodeName));
    home()->changeTab(TabType::HOME);
    home()->changeTab(TabType::POWERUP);
    // One stage item makes the first powerup item of stage 0 buyable and the second locked. Stage
    // 1 has no stage item, so its first one stays unknown.
    EXPECT_EQ(PowerupLayer::getPowerupItemState(0, 0), PowerupLayer::BUYABLE);
    EXPECT_EQ(PowerupLayer::getPowerupItemState(0, 1), PowerupLayer::LOCKED);
    EXPECT_EQ(PowerupLayer::getPowerupItemState(1, 0), PowerupLayer::UNKNOWN);
    // Both pointers are used until the end of the test: re-evaluation changes the covers on the
    // existing buttons and does not replace the buttons.
    engine::MenuItemImage* buyable = item(makePowerupTag(0, 0));
    engine::MenuItemImage* locked = item(makePowerupTag(0, 1));
    EXPECT_TRUE(buyable->isEnabled());
    EXPECT_EQ(buyable->getNormalImage()->getChildrenCount(), 0u);
    EXPECT_TRUE(locked->isEnabled());
    EXPECT_TRUE(has(locked, PowerupLayer::LockedImageNodeName));
    EXPECT_FALSE(has(locked, PowerupLayer::UnknownImageNodeName));
    engine::Node* padlock = locked->getNormalImage()->getChildByName(PowerupLayer::LockedImageNodeName);
    // With the anchor at its own top right corner and the position at the button's full size, the
    // padlock sits flush in the button's top right corner.
    EXPECT_EQ(padlock->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(padlock->getPosition(), Vec2(locked->getContentSize().width, locked->getContentSize().height));

    // A locked item shows what unlocks it and cannot be bought.
    press(locked);
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextPowerupItemUnlockCondition(0, 1));
    EXPECT_EQ(dialogButton()->getName(), "dialog_buy_locked_button.png");
    dialog()->close(true);
    wait(0.5);

    press(buyable);
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextPowerupItemDescription(0, 0));
    EXPECT_EQ(dialog()->getPriceLabel()->getString(),
              ": " + getCommaStringFromNumber(gm->getStagePowerupItemPrice(0, 0)) + TEXT_UNIT);
    buy();
    EXPECT_TRUE(gm->isStagePowerupItemSold(0, 0));
    EXPECT_FALSE(dialog()->isOpen());
    // Unlike a generator's, the cover put on a bought powerup item has its name straight away, so
    // has() finds it.
    EXPECT_TRUE(has(buyable, PowerupLayer::SoldImageNodeName));
    EXPECT_EQ(l->getItemMenu()->getChildrenCount(), 40u);

    // Enough stage items unlock the second one: its padlock goes the next time the tab is shown.
    gm->addHeroNum(100'000'000);
    // The assertion also ends the loop: if a purchase fails, the test stops instead of repeating
    // it forever.
    while (!gm->isStagePowerupItemUnlocked(0, 1))
        ASSERT_TRUE(gm->buyNextStageItem(0));
    home()->changeTab(TabType::HOME);
    home()->changeTab(TabType::POWERUP);
    EXPECT_TRUE(locked->isEnabled());
    // No children at all means that the padlock was taken off and nothing put in its place.
    EXPECT_EQ(locked->getNormalImage()->getChildrenCount(), 0u);
    EXPECT_TRUE(has(buyable, PowerupLayer::SoldImageNodeName));
}

TEST_F(PowerupLayerTest, KillersAreBoughtAgainAndAgainInTheSameDialogUntilThePurseIsFull) {
    PowerupLayer* l = open();
    GameManager* gm = getGameManager();
    // Far more than the first two killers cost (100 + 1,000), so heroes remain when the maximum is
    // reached.
    gm->addHeroNum(100'000);
    tap(dynamic_cast<engine::MenuItem*>(l->getKillerMenu()->getChildren().front()));
    wait(0.5);
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getSubTextLabel()->getString(), "所持数 : 0 (最大: 2個)");
    EXPECT_EQ(dialog()->getPriceLabel()->getString(), ": 100" + TEXT_UNIT);
    EXPECT_EQ(dialog()->getPicture()->getName(), "kill_item_button.png");

    // The buy refreshes the dialog from inside its own button: the pressed button is replaced.
    buy();
    EXPECT_EQ(gm->getCurrentKillerCount(), 1);
    EXPECT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getSubTextLabel()->getString(), "所持数 : 1 (最大: 2個)");
    // The price rises with the number held, from 100 at none to 1,000 at one, and the open dialog
    // has to show the new one.
    EXPECT_EQ(dialog()->getPriceLabel()->getString(), ": 1,000" + TEXT_UNIT);
    EXPECT_EQ(l->getKillerCountLabel()->getString(), "x1");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("killerNum", -1), 1);
    frames(1);
    buy();
    EXPECT_EQ(gm->getCurrentKillerCount(), 2);
    // The dialog is still open after the second purchase, so the tab behind it stays paused.
    EXPECT_TRUE(home()->isPausingNow());

    // Full: the holding line shakes, not the price line.
    frames(1);
    const int before = effectCount("se_dakudaku.mp3");
    buy();
    EXPECT_EQ(gm->getCurrentKillerCount(), 2);
    EXPECT_EQ(effectCount("se_dakudaku.mp3"), before + 1);
    wait(0.2);
    EXPECT_EQ(dialog()->getSubTextLabel()->getColor(), engine::Color3B::red());
    // The colour tells the two refusals apart: red on the holding line means full, red on the
    // price line means short of heroes.
    EXPECT_EQ(dialog()->getPriceLabel()->getColor(), engine::Color3B::black());

    // Closing the dialog gives the tab back.
    dialog()->close(true);
    wait(0.5);
    EXPECT_FALSE(home()->isPausingNow());
    EXPECT_TRUE(l->getKillerMenu()->isEnabled());
}

TEST_F(PowerupLayerTest, TheNewItemBadgeIsAddedOnceAndGoesWhenTheItemIsOpened) {
    PowerupLayer* l = open();
    l->setNewBadgeWithGenerator(1);
    l->setNewBadgeWithGenerator(1);
    engine::Node* image = item(makeGeneratorTag(1))->getNormalImage();
    int badges = 0;
    // The children are counted because a lookup by tag returns a single match and would hide a
    // duplicate.
    for (engine::Node* c : image->getChildren())
        badges += c->getTag() == PowerupLayer::NewBadgeTag ? 1 : 0;
    EXPECT_EQ(badges, 1);
    engine::Node* badge = image->getChildByTag(PowerupLayer::NewBadgeTag);
    EXPECT_EQ(badge->getName(), "item_new_cover.png");
    // Order 1 draws the badge over covers that have the default order 0.
    EXPECT_EQ(badge->getLocalZOrder(), 1);
    press(item(makeGeneratorTag(1)));
    // Opening the dialog is enough to remove the badge; nothing has been bought.
    EXPECT_EQ(image->getChildByTag(PowerupLayer::NewBadgeTag), nullptr);

    // Through the home scene, for a powerup item.
    home()->showNewItemBadgeWithPowerupItem(3, 2);
    // This item is still unknown and disabled in a new game, yet it takes the badge.
    EXPECT_NE(item(makePowerupTag(3, 2))->getNormalImage()->getChildByTag(PowerupLayer::NewBadgeTag),
              nullptr);
}

TEST_F(PowerupLayerTest, ADialogPausesTheTabAndItsClosingResumesIt) {
    PowerupLayer* l = open();
    // A sold item will do here, since the pause comes with the dialog and not with a purchase.
    press(item(makeGeneratorTag(0)));
    EXPECT_FALSE(l->getItemMenu()->isEnabled());
    EXPECT_FALSE(l->getKillerMenu()->isEnabled());
    EXPECT_FALSE(l->getAdMenu()->isEnabled());
    EXPECT_FALSE(l->getScrollView()->isTouchEnabled());
    // The back key closes the dialog, and that has to resume the tab just as close() does.
    pressBack();
    wait(0.5);
    EXPECT_TRUE(l->getItemMenu()->isEnabled());
    EXPECT_TRUE(l->getScrollView()->isTouchEnabled());
}

TEST_F(PowerupLayerTest, TheAdLabelCountsDownTheBoostAndTheButtonThenShowsTheRecoveryTime) {
    PowerupLayer* l = open();
    GameManager* gm = getGameManager();
    // Starts the boost directly, as no host is there to play a video and answer with the reward.
    home()->startShareBoostCallback();
    frames(1);
    // Read after the frame that updates the label, so both show the same second. A rest of 125 s
    // would read as 2 minutes and 05 seconds.
    const int rest = gm->getRestShareBoostSec();
    ASSERT_GT(rest, 0);
    EXPECT_EQ(l->getAdLabel()->getString(),
              formatText("ブースト中！\n終了まで %d分%02d秒", rest / 60, rest % 60));
    wait(10);
    EXPECT_EQ(l->getAdLabel()->getString(),
              formatText("ブースト中！\n終了まで %d分%02d秒", gm->getRestShareBoostSec() / 60,
                         gm->getRestShareBoostSec() % 60));

    tap(dynamic_cast<engine::MenuItem*>(l->getAdMenu()->getChildren().front()));
    wait(0.5);
    ASSERT_TRUE(dialog()->isOpen());
    const std::optional<std::tm> at = getLocalTimeFromDate(gm->getShareBoostRecoverDate());
    // The conversion may give no value, so this is checked before at is used below.
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), TEXT_AD_BOOST_NAME);
    EXPECT_EQ(dialog()->getMessageLabel()->getString(),
              formatText("回復までお待ち下さい。\n\n回復時刻: %02d:%02d:%02d", at->tm_hour, at->tm_min,
                         at->tm_sec));
    EXPECT_EQ(dialog()->getMainButtonMenu(), nullptr);
    EXPECT_EQ(dialog()->getPicture(), nullptr);
    dialog()->close(true);

    // After the boost the label invites again, though the boost has not recovered yet.
    wait(rest + 1.0);
    EXPECT_FALSE(gm->isShareBoosting());
    EXPECT_EQ(l->getAdLabel()->getString(), TEXT_AD_BOOST_UNDER_BUTTON);
}

TEST_F(PowerupLayerTest, WithoutAVideoTheOkButtonClosesTheDialog) {
    PowerupLayer* l = open();
    tap(dynamic_cast<engine::MenuItem*>(l->getAdMenu()->getChildren().front()));
    wait(0.5);
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextAdBoostDescription());
    EXPECT_EQ(dialogButton()->getName(), "dialog_ok_button.png");
    buy();
    // Checked without a wait: the tap itself has to close the dialog, and the line below makes
    // sure that no boost was granted for it.
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_FALSE(getGameManager()->isShareBoosting());
}

}  // namespace
