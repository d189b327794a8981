// The one dialog on a real home scene: layout, animations, callbacks, the close and share rules.
#include <gtest/gtest.h>

#include <string>

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "screens/ScreenTestSupport.h"
#include "tabs/DialogLayer.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;
using screentest::HomeTest;

namespace {

// Opens the home scene's one dialog on a real running scene, then drives it with taps, the back
// key and timed waits and checks its nodes, sounds, pause state and callback counts. Opening
// stores a main and a close callback; the tests tell them apart through separate counters, because
// a replaced or closed dialog must never fire the wrong one. Many tests wait 0.3 s after opening
// or closing, long enough for the pop-in to settle and the pop-out to remove the card. The share
// tests add a third step, the host's answer, which takes effect on a later frame. A counter must
// outlive the dialog that holds its callback, since the callback keeps a pointer to it.
struct Counter {
    int calls = 0;
    HomeScene::Callback fn() {
        return [this](Node*) { ++calls; };
    }
};

// Hands back the menu's first child, or null when there is no menu, the menu is empty or the child
// is not a menu item. Tests that read the item further assert that it is not null first.
engine::MenuItem* onlyItem(engine::Menu* menu) {
    if (menu == nullptr || menu->getChildren().empty())
        return nullptr;
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().front());
}

class DialogTest : public HomeTest {
protected:
    // The base fixture has to be set up before the home scene starts. Each test body then begins
    // with a running scene and no dialog open.
    void SetUp() override {
        HomeTest::SetUp();
        startHome();
    }
    // For tests that care about buttons and callbacks rather than content: no picture, price or
    // sub-text. An omitted callback stays empty, and the dialog has to cope with that when a
    // button is pressed or it closes.
    void openPlain(ButtonType button, HomeScene::Callback main = {}, HomeScene::Callback close = {}) {
        home()->openDialog({.title = "title", .message = "message", .buttonType = button}, std::move(main),
                           std::move(close));
    }
};

TEST_F(DialogTest, ABuyDialogPutsEveryPartInItsPlaceOnTheCard) {
    home()->openDialog({.picture = "chara_1.png",
                        .title = "タイトル",
                        .charaType = CharaType::HERO,
                        .price = 1234,
                        .subText = "所持数: 3",
                        .message = "本文",
                        .buttonType = ButtonType::BUY},
                       {}, {});
    DialogLayer* d = dialog();
    ASSERT_TRUE(d->isOpen());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->getDialogType(), DialogType::NORMAL);
    engine::Sprite* card = d->getBackground();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getName(), "dialog_bg.png");
    EXPECT_EQ(card->getPosition(), Vec2(320, 568));
    EXPECT_EQ(card->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The parts are placed in the card's own coordinates, with y growing upwards, so the
    // expectations below derive from the card's size wherever a part is centred or sits on an
    // edge.
    const float w = card->getContentSize().width;
    const float h = card->getContentSize().height;

    engine::MenuItem* closeItem = onlyItem(d->getCloseButtonMenu());
    ASSERT_NE(closeItem, nullptr);
    EXPECT_EQ(closeItem->getName(), "dialog_close_button.png");
    // Width and height together name the card's top right corner.
    EXPECT_EQ(closeItem->getPosition(), Vec2(w, h));
    EXPECT_EQ(d->getCloseButtonMenu()->getLocalZOrder(), 3);

    ASSERT_NE(d->getPicture(), nullptr);
    EXPECT_EQ(d->getPicture()->getPosition(), Vec2(w / 2, 300));
    // Anchored at the bottom centre, the picture stands on y 300 and grows upwards, so a taller
    // one never reaches down to the title at 262.
    EXPECT_EQ(d->getPicture()->getAnchorPoint(), Vec2(0.5f, 0));

    engine::Label* title = d->getTitleLabel();
    EXPECT_EQ(title->getString(), "タイトル");
    EXPECT_EQ(title->getPosition(), Vec2(w / 2, 262));
    // The title keeps 20 units of the card's width free, cut down to a whole number: a card 500.5
    // wide would give 480, not 480.5.
    EXPECT_EQ(title->getDimensions().width, std::trunc(w - 20));
    EXPECT_EQ(title->getFontSize(), 30);
    EXPECT_EQ(title->getColor(), engine::Color3B::black());

    engine::Sprite* icon = d->getUnitIcon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getPosition(), Vec2(30, 185));
    EXPECT_FLOAT_EQ(icon->getScale(), 0.8f);
    engine::Label* price = d->getPriceLabel();
    // The price is grouped in thousands, so 1234 reads as 1,234.
    EXPECT_EQ(price->getString(), ": 1,234" + TEXT_UNIT);
    // The label starts at the icon's left edge plus its content width, without the 0.8 scale
    // applied. For an icon 50 by 40 that is x 80 and y 185 + 20 - 8 = 197.
    EXPECT_EQ(price->getPosition(),
              Vec2(30 + icon->getContentSize().width, 185 + icon->getContentSize().height / 2 - 8));
    EXPECT_EQ(price->getAnchorPoint(), Vec2(0, 0.5f));

    EXPECT_EQ(d->getSubTextLabel()->getPosition(), Vec2(30, 173));
    EXPECT_EQ(d->getMessageLabel()->getPosition(), Vec2(30, 151));
    // With the anchor at the top left, the text hangs down from y 151 in its 400 by 120 box, and
    // longer text does not push the first line up.
    EXPECT_EQ(d->getMessageLabel()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(d->getMessageLabel()->getDimensions(), engine::Size(400, 120));

    engine::MenuItem* buy = onlyItem(d->getMainButtonMenu());
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->getName(), "dialog_buy_button.png");
    EXPECT_EQ(buy->getPosition(), Vec2(w / 2, 40));
    // Opening has two effects outside the dialog itself: the scene dims what lies behind and
    // pauses the game. Closing has to undo both.
    EXPECT_TRUE(home()->getDimLayer()->isVisible());
    EXPECT_TRUE(home()->isPausingNow());
}

// One layout and the heights expected for it. A price line lowers what follows by 40 and a
// sub-text lowers the message by 39, so both together take it from 230 to 230 - 40 - 39 = 151. The
// sub-text itself sits 22 above the message: 213 over 191, or 173 over 151.
struct MessagePlace {
    CharaType chara;
    const char* subText;
    float subY;  // 0: no sub-text label
    float messageY;
};

class DialogMessagePlace : public DialogTest, public ::testing::WithParamInterface<MessagePlace> {};

TEST_P(DialogMessagePlace, TheMessageMovesDownForThePriceAndTheSubText) {
    const MessagePlace& c = GetParam();
    home()->openDialog({.title = "t",
                        .charaType = c.chara,
                        .subText = c.subText,
                        .message = "m",
                        .buttonType = ButtonType::OK},
                       {}, {});
    // An empty sub-text must create no label at all, not an empty one, because the message then
    // moves up into its place.
    if (c.subY == 0) {
        EXPECT_EQ(dialog()->getSubTextLabel(), nullptr);
    } else {
        ASSERT_NE(dialog()->getSubTextLabel(), nullptr);
        EXPECT_EQ(dialog()->getSubTextLabel()->getPositionY(), c.subY);
    }
    EXPECT_EQ(dialog()->getMessageLabel()->getPositionY(), c.messageY);
    // The character type alone decides whether there is a price line; no price is set in these
    // cases.
    EXPECT_EQ(dialog()->getPriceLabel() != nullptr, c.chara == CharaType::HERO);
    // No picture file, no picture.
    EXPECT_EQ(dialog()->getPicture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DialogMessagePlace,
                         ::testing::Values(MessagePlace{CharaType::NONE, "", 0, 230},
                                           MessagePlace{CharaType::HERO, "", 0, 190},
                                           MessagePlace{CharaType::NONE, "sub", 213, 191},
                                           MessagePlace{CharaType::HERO, "sub", 173, 151}),
                         [](const ::testing::TestParamInfo<MessagePlace>& p) {
                             // The suffix comes from the two inputs that vary, which gives four
                             // distinct names. Test names have to be unique within a suite and may
                             // hold no spaces or punctuation.
                             return std::string(p.param.chara == CharaType::HERO ? "Price" : "NoPrice") +
                                    (p.param.subY == 0 ? "NoSubText" : "SubText");
                         });

// The price is left out on purpose and counts as 0. A zero must not be taken for "no price", which
// is expressed by the character type.
TEST_F(DialogTest, APriceOfZeroStillShowsThePriceLine) {
    home()->openDialog(
        {.title = "t", .charaType = CharaType::HERO, .message = "m", .buttonType = ButtonType::BUY}, {}, {});
    ASSERT_NE(dialog()->getPriceLabel(), nullptr);
    EXPECT_EQ(dialog()->getPriceLabel()->getString(), ": 0" + TEXT_UNIT);
}

// One button type with the look and state expected of it. For a type without a button the height
// and the enabled flag are not read, because the test returns before it reaches them.
struct ButtonCase {
    ButtonType type;
    const char* image;  // nullptr: no button
    float y;
    bool menuEnabled;
};

class DialogButton : public DialogTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DialogButton, EachButtonTypeHasItsImagePlaceAndState) {
    const ButtonCase& c = GetParam();
    openPlain(c.type);
    engine::Menu* menu = dialog()->getMainButtonMenu();
    // No button means no menu either, so callers have to check the menu for null before they use
    // it.
    if (c.image == nullptr) {
        EXPECT_EQ(menu, nullptr);
        return;
    }
    engine::MenuItem* item = onlyItem(menu);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), c.image);
    EXPECT_EQ(item->getPositionY(), c.y);
    EXPECT_EQ(item->getPositionX(), dialog()->getBackground()->getContentSize().width / 2);
    // Locking shows on the menu, not on the item: the locked button has its own image and the
    // normal place, but its menu is disabled.
    EXPECT_EQ(menu->isEnabled(), c.menuEnabled);
    EXPECT_EQ(menu->getLocalZOrder(), 3);
    if (c.type == ButtonType::TWITTER) {
        EXPECT_EQ(item->getTag(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, DialogButton,
                         ::testing::Values(ButtonCase{ButtonType::NONE, nullptr, 0, false},
                                           ButtonCase{ButtonType::BUY, "dialog_buy_button.png", 40, true},
                                           ButtonCase{ButtonType::BUY_LOCKED, "dialog_buy_locked_button.png",
                                                      40, false},
                                           ButtonCase{ButtonType::TWITTER, "twitter_button.png", 70, true},
                                           ButtonCase{ButtonType::OK, "dialog_ok_button.png", 40, true}),
                         [](const ::testing::TestParamInfo<ButtonCase>& p) {
                             // Each type returns its own name. The return after the switch covers
                             // a value outside the list, so that the function returns a string on
                             // every path.
                             switch (p.param.type) {
                                 case ButtonType::NONE:
                                     return std::string("None");
                                 case ButtonType::BUY:
                                     return std::string("Buy");
                                 case ButtonType::BUY_LOCKED:
                                     return std::string("BuyLocked");
                                 case ButtonType::TWITTER:
                                     return std::string("Twitter");
                                 case ButtonType::OK:
                                     return std::string("Ok");
                             }
                             return std::string("Unknown");
                         });

TEST_F(DialogTest, ALockedBuyButtonNeverReachesTheMainCallback) {
    Counter main;
    openPlain(ButtonType::BUY_LOCKED, main.fn());
    wait(0.3);
    // The tap goes to where the button is drawn, so it is the disabled menu that has to keep the
    // press from the callback.
    tap(onlyItem(dialog()->getMainButtonMenu()));
    EXPECT_EQ(main.calls, 0);
    EXPECT_TRUE(dialog()->isOpen());
}

TEST_F(DialogTest, TheMainButtonCallsBackAndLeavesTheDialogOpen) {
    Counter main, close;
    openPlain(ButtonType::OK, main.fn(), close.fn());
    wait(0.3);
    tap(onlyItem(dialog()->getMainButtonMenu()));
    EXPECT_EQ(main.calls, 1);
    EXPECT_EQ(close.calls, 0);
    // Closing is left to the callback's owner. A main button that also closed would take the
    // dialog away from a purchase that wants to refresh it.
    EXPECT_TRUE(dialog()->isOpen());
    // No sound of its own: the callers play theirs.
    EXPECT_EQ(effectCount("se_dakudaku.mp3"), 0);
}

TEST_F(DialogTest, TheCloseButtonSoundsCallsTheCloseCallbackAndPopsOut) {
    Counter close;
    openPlain(ButtonType::OK, {}, close.fn());
    wait(0.3);
    tap(onlyItem(dialog()->getCloseButtonMenu()));
    EXPECT_EQ(close.calls, 1);
    EXPECT_EQ(effectCount("se_dakudaku.mp3"), 1);
    // The open flag, the dim layer and the pause change at once, while the card is still
    // animating. Code that asks whether a dialog is open must not go by whether a card exists.
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_FALSE(home()->getDimLayer()->isVisible());
    EXPECT_FALSE(home()->isPausingNow());
    // The card stays on screen for the 0.26 s pop-out, then everything is gone.
    ASSERT_NE(dialog()->getBackground(), nullptr);
    EXPECT_TRUE(dialog()->getBackground()->isVisible());
    // The two steps bracket the end of the pop-out. At sixty frames a second 15 frames are 0.25 s,
    // just short of 0.26 s, and 17 are about 0.283 s, just past it.
    frames(15);
    EXPECT_NE(dialog()->getBackground(), nullptr);
    frames(2);
    EXPECT_EQ(dialog()->getBackground(), nullptr);
    EXPECT_EQ(dialog()->getMessageLabel(), nullptr);
    EXPECT_FALSE(dialog()->isVisible());
}

TEST_F(DialogTest, TheOpenAnimationStartsFromAlmostNothingAndSettlesAtFullSize) {
    openPlain(ButtonType::OK);
    frames(1);
    // One frame in, the card must still be clearly smaller than full size; a card that appeared at
    // full size at once would fail here.
    EXPECT_LT(dialog()->getBackground()->getScale(), 0.9f);
    wait(0.3);
    EXPECT_FLOAT_EQ(dialog()->getBackground()->getScale(), 1.0f);
}

TEST_F(DialogTest, OpeningOverAnOpenDialogReplacesItWithoutItsCloseCallback) {
    Counter firstClose, secondClose;
    openPlain(ButtonType::OK, {}, firstClose.fn());
    // There is no wait in between, so the second dialog arrives while the first is still popping
    // in.
    home()->openDialog({.title = "second", .message = "m", .buttonType = ButtonType::BUY}, {},
                       secondClose.fn());
    EXPECT_EQ(firstClose.calls, 0);
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), "second");
    // Only one card on the dialog.
    EXPECT_EQ(findAll("dialog_bg.png", dialog()).size(), 1u);
    // Only the callback of the dialog now showing may run; the first one was dropped when it was
    // replaced, not kept for later.
    home()->closeDialog();
    EXPECT_EQ(firstClose.calls, 0);
    EXPECT_EQ(secondClose.calls, 1);
}

TEST_F(DialogTest, OpeningDuringThePopOutShowsTheNewDialogWhichTheOldCloseNeverTakesAway) {
    Counter firstClose;
    openPlain(ButtonType::OK, {}, firstClose.fn());
    wait(0.3);
    home()->closeDialog();
    // Three frames leave the old card in the middle of its pop-out, with its final clean-up still
    // to come.
    frames(3);
    home()->openDialog({.title = "second", .message = "m", .buttonType = ButtonType::OK}, {}, {});
    // Longer than the whole 0.26 s pop-out, so a clean-up left over from the first close would
    // have struck by now and removed the new card.
    wait(0.5);
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_TRUE(dialog()->isVisible());
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), "second");
    EXPECT_FLOAT_EQ(dialog()->getBackground()->getScale(), 1.0f);
    EXPECT_EQ(findAll("dialog_bg.png", dialog()).size(), 1u);
    EXPECT_TRUE(home()->getDimLayer()->isVisible());
    EXPECT_TRUE(home()->isPausingNow());
    // The first dialog was really closed, not replaced, so its callback ran once, and the new
    // opening must not run it again.
    EXPECT_EQ(firstClose.calls, 1);
}

TEST_F(DialogTest, CloseWithoutTheCallbackFlagOnlyCloses) {
    Counter close;
    openPlain(ButtonType::OK, {}, close.fn());
    // The flag decides whether the close callback runs; the dialog closes either way.
    dialog()->close(false);
    EXPECT_EQ(close.calls, 0);
    EXPECT_FALSE(dialog()->isOpen());
    // With no close callback set, close(true) only closes.
    openPlain(ButtonType::OK);
    dialog()->close(true);
    EXPECT_FALSE(dialog()->isOpen());
}

TEST_F(DialogTest, ASecondTapDuringThePopOutDoesNothing) {
    Counter main, close;
    openPlain(ButtonType::OK, main.fn(), close.fn());
    wait(0.3);
    engine::MenuItem* closeItem = onlyItem(dialog()->getCloseButtonMenu());
    engine::MenuItem* okItem = onlyItem(dialog()->getMainButtonMenu());
    // The places are noted before the close, because the buttons shrink with the card during the
    // pop-out and the later taps must land where the player last saw them.
    const engine::Rect closeBox = closeItem->getWorldBoundingBox();
    const engine::Rect okBox = okItem->getWorldBoundingBox();
    tapAt(Vec2(closeBox.getMidX(), closeBox.getMidY()));
    frames(3);
    tapAt(Vec2(closeBox.getMidX(), closeBox.getMidY()));
    tapAt(Vec2(okBox.getMidX(), okBox.getMidY()));
    // The scene's own close and the back key are tried as well as the taps. Whichever route comes
    // second must find the dialog already closed, or the close callback would run twice.
    home()->closeDialog();
    pressBack();
    EXPECT_EQ(close.calls, 1);
    EXPECT_EQ(main.calls, 0);
    EXPECT_EQ(effectCount("se_dakudaku.mp3"), 1);
}

TEST_F(DialogTest, ABuyCallbackMayRefreshTheDialogThatCalledIt) {
    int bought = 0;
    // Declared before it is assigned so that the lambda can capture it by reference and pass
    // itself on with each refresh. It must stay alive as long as the dialog can call it.
    std::function<void(Node*)> buy;
    buy = [&](Node*) {
        // Counted before the refresh, since the new price depends on it: after the first purchase
        // 100 * (1 + 1) gives 200, after the second 300.
        ++bought;
        // Replaces the stored callback and removes the pressed button while this runs.
        home()->updateDialog({.title = "t",
                              .charaType = CharaType::HERO,
                              .price = 100u * static_cast<unsigned>(bought + 1),
                              .message = "m",
                              .buttonType = ButtonType::BUY},
                             buy);
    };
    home()->openDialog({.title = "t",
                        .charaType = CharaType::HERO,
                        .price = 100,
                        .message = "m",
                        .buttonType = ButtonType::BUY},
                       buy, {});
    wait(0.3);
    tap(onlyItem(dialog()->getMainButtonMenu()));
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(dialog()->getPriceLabel()->getString(), ": 200" + TEXT_UNIT);
    // The refresh is in place: full size at once, still open, still dimmed and paused.
    EXPECT_FLOAT_EQ(dialog()->getBackground()->getScale(), 1.0f);
    EXPECT_TRUE(dialog()->isOpen());
    EXPECT_TRUE(home()->getDimLayer()->isVisible());
    // The item is looked up again because the refresh replaced the one pressed before. The second
    // purchase shows that the callback handed over by the refresh is the one now stored.
    tap(onlyItem(dialog()->getMainButtonMenu()));
    EXPECT_EQ(bought, 2);
}

TEST_F(DialogTest, AWallDialogShowsTheCallersPictureWithOnlyTheOkButton) {
    Counter main;
    // A buy button is asked for on purpose: the wall form shows the OK button whatever type is
    // passed.
    home()->openWallDialog("dialog_motif_bg.png", ButtonType::BUY, main.fn());
    DialogLayer* d = dialog();
    EXPECT_EQ(d->getDialogType(), DialogType::WALL);
    EXPECT_EQ(d->getBackground()->getName(), "dialog_motif_bg.png");
    // Without a close button, the wall goes away only when something else closes it, such as the
    // scene below.
    EXPECT_EQ(d->getCloseButtonMenu(), nullptr);
    EXPECT_EQ(onlyItem(d->getMainButtonMenu())->getName(), "dialog_ok_button.png");
    // The picture settles at 1.3 times its size in the middle of the screen, after the pop-in too.
    wait(0.3);
    const engine::Rect box = d->getBackground()->getWorldBoundingBox();
    // Measured in world space, so it includes every scale above the picture: a picture 400 wide
    // must cover 520.
    EXPECT_FLOAT_EQ(box.size.width, d->getBackground()->getContentSize().width * 1.3f);
    EXPECT_FLOAT_EQ(box.size.height, d->getBackground()->getContentSize().height * 1.3f);
    EXPECT_FLOAT_EQ(box.getMidX(), 320);
    EXPECT_FLOAT_EQ(box.getMidY(), 568);
    tap(onlyItem(d->getMainButtonMenu()));
    EXPECT_EQ(main.calls, 1);
    // Closing the wall through the scene resumes the game and hides the dim layer.
    home()->closeDialog();
    EXPECT_FALSE(home()->getDimLayer()->isVisible());
    EXPECT_FALSE(home()->isPausingNow());
    // A card after the wall is at its own size again, straight on the dialog.
    openPlain(ButtonType::OK);
    wait(0.3);
    // The same dialog object serves both forms, so the wall's enlargement must not stay behind on
    // it or between it and the next card.
    EXPECT_EQ(d->getBackground()->getParent(), d);
    EXPECT_FLOAT_EQ(d->getBackground()->getWorldBoundingBox().size.width,
                    d->getBackground()->getContentSize().width);
}

TEST_F(DialogTest, TheBackKeyClosesAnOpenDialogWithItsCloseCallback) {
    Counter close;
    pressBack();  // nothing open: nothing happens
    openPlain(ButtonType::OK, {}, close.fn());
    pressBack();
    EXPECT_EQ(close.calls, 1);
    EXPECT_FALSE(dialog()->isOpen());
}

TEST_F(DialogTest, TheShortageAnimationFlashesTheLabelRedThreeTimes) {
    home()->openDialog({.title = "t",
                        .charaType = CharaType::HERO,
                        .price = 5,
                        .subText = "sub",
                        .message = "m",
                        .buttonType = ButtonType::BUY},
                       {}, {});
    wait(0.3);
    engine::Label* price = dialog()->getPriceLabel();
    dialog()->playAnimationOfNoMoney();
    // The samples fall at 0.2, 0.4, 0.6 and 1.2 s. One flash takes 0.2 s to red and 0.2 s back, so
    // they meet the first peak, the first return, the second peak and the end of the third flash.
    wait(0.2);
    EXPECT_EQ(price->getColor(), engine::Color3B::red());
    // The label stretches in height only; its width stays as it was.
    EXPECT_FLOAT_EQ(price->getScaleY(), 1.2f);
    EXPECT_FLOAT_EQ(price->getScaleX(), 1.0f);
    wait(0.2);
    EXPECT_EQ(price->getColor(), engine::Color3B::black());
    wait(0.2);
    EXPECT_EQ(price->getColor(), engine::Color3B::red());
    wait(0.6);
    EXPECT_EQ(price->getColor(), engine::Color3B::black());
    EXPECT_FLOAT_EQ(price->getScaleY(), 1.0f);
    // The animation ends by itself; nothing may keep running on the label after the last flash.
    EXPECT_EQ(price->getNumberOfRunningActions(), 0u);
    // The full-possession form works on the sub-text.
    dialog()->playAnimationOfFullPossess();
    wait(0.2);
    EXPECT_EQ(dialog()->getSubTextLabel()->getColor(), engine::Color3B::red());
}

TEST_F(DialogTest, AShortageReplayedMidFlashStillEndsInTheLabelsOwnColour) {
    home()->openDialog({.title = "t",
                        .charaType = CharaType::HERO,
                        .price = 5,
                        .subText = "sub",
                        .message = "m",
                        .buttonType = ButtonType::BUY},
                       {}, {});
    wait(0.3);
    // A second tap on an unaffordable price while the first flash is half red.
    dialog()->playAnimationOfNoMoney();
    wait(0.1);
    ASSERT_NE(dialog()->getPriceLabel()->getColor(), engine::Color3B::black());
    // The replay must return to the colour the label had before the first flash. Taking the
    // present half-red colour as its own would leave the label tinted for good.
    dialog()->playAnimationOfNoMoney();
    // Three flashes last 1.2 s, so this outlasts the replay even though it began midway through
    // the first.
    wait(1.3);
    EXPECT_EQ(dialog()->getPriceLabel()->getColor(), engine::Color3B::black());
    EXPECT_FLOAT_EQ(dialog()->getPriceLabel()->getScaleY(), 1.0f);
}

TEST_F(DialogTest, TheOpenDialogIsModal) {
    openPlain(ButtonType::OK);
    wait(0.3);
    // A touch beside the card lands on the dim layer, never on the footer or the tab.
    engine::MenuItem* tabItem = home()->footer().getPowerupTabItem();
    // The tap is aimed at the real place of a footer button, so a touch passing through would
    // switch the tab. The sound check also catches a press that is heard but switches nothing.
    const engine::Rect box = tabItem->getWorldBoundingBox();
    tapAt(Vec2(box.getMidX(), box.getMidY()));
    EXPECT_EQ(home()->tabs().currentTab(), TabType::HOME);
    EXPECT_EQ(effectCount("se_ok.mp3"), 0);
}

class DialogShare : public DialogTest {
protected:
    // Brings the dialog to the point where the share button has been pressed and the host has yet
    // to answer. Each test then decides what happens before the answer comes.
    void share(Counter& main) {
        getGameManager()->addHeroNum(1234);
        home()->openDialog({.title = TEXT_STAGE_OPEN_NAME,
                            .message = TEXT_STAGE_OPEN_DESCRIPTION,
                            .buttonType = ButtonType::TWITTER},
                           main.fn(), {});
        wait(0.3);
        tap(onlyItem(dialog()->getMainButtonMenu()));
    }
    // Stands in for the host's confirmation. The tests run a frame after it before they look at
    // the counters.
    static void hostReportsSuccess() { PendingCallbacks::instance().raisePostSuccess(); }
};

TEST_F(DialogShare, ASuccessfulShareRunsTheMainCallbackOnce) {
    Counter main;
    share(main);
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);
    EXPECT_EQ(main.calls, 0);  // nothing before the host answers
    hostReportsSuccess();
    frames(1);
    EXPECT_EQ(main.calls, 1);
    // Further frames show that one confirmation is used up by one call and is not delivered again.
    frames(5);
    EXPECT_EQ(main.calls, 1);
}

TEST_F(DialogShare, ALateSuccessNeverConfirmsADialogOpenedMeanwhile) {
    Counter shared, purchase;
    share(shared);
    // The share dialog is replaced while its post is still open. The answer belongs to a dialog
    // that is gone, and passing it to the new main callback would count as pressing buy.
    home()->openDialog({.title = "buy",
                        .charaType = CharaType::HERO,
                        .price = 10,
                        .message = "m",
                        .buttonType = ButtonType::BUY},
                       purchase.fn(), {});
    hostReportsSuccess();
    frames(1);
    EXPECT_EQ(shared.calls, 0);
    EXPECT_EQ(purchase.calls, 0);
}

TEST_F(DialogShare, ASuccessAfterTheDialogClosedRunsNothing) {
    Counter shared;
    share(shared);
    home()->closeDialog();
    // Past the end of the pop-out, so the answer arrives when the card and its buttons no longer
    // exist.
    wait(0.3);
    hostReportsSuccess();
    frames(1);
    EXPECT_EQ(shared.calls, 0);
}

}  // namespace
