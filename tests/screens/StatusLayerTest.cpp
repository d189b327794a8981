// The status tab on the real home scene with the null backend: collections, statistics rows with
// large numbers, the enemy visits and their texts, and what each picture opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "screens/RecordingTab.h"
#include "screens/ScreenTestSupport.h"
#include "tabs/StatusLayer.h"
#include "toolkit/Format.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using screentest::HomeTest;
using screentest::RecordingTab;

namespace {

// Checks the status tab through the widgets it builds, with the shared game manager as the source
// of what they show. A test sets the game state, calls open() for a new layer and reads labels and
// pictures back by tag or row. State set before open() shows at once; later changes reach a few
// rows per frame and the others only when the layer is shown again or rebuilt. press() activates a
// button directly, while tap() and tapAt() go through screen positions, which the tests on covered
// buttons need.
class StatusLayerTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        TabFactory::setBuilder(TabType::HOME, [] { return RecordingTab::create("home", nullptr); });
        // Visit dates are shown in local time; the tests read them in UTC.
        const char* tz = std::getenv("TZ");
        // The value is copied because the pointer from getenv may no longer hold after the setenv
        // below. hadTz_ keeps an unset TZ apart from an empty one.
        oldTz_ = tz != nullptr ? tz : "";
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC", 1);
    }
    void TearDown() override {
        HomeTest::TearDown();
        TabFactory::setBuilder(TabType::HOME, {});
        if (hadTz_)
            setenv("TZ", oldTz_.c_str(), 1);
        else
            unsetenv("TZ");
    }
    /// The home scene on a freshly built status tab.
    StatusLayer* open() {
        // The scene is started only once, so a test may call startHome() itself to prepare the
        // game state, and may call open() again later.
        if (home() == nullptr)
            startHome();
        // Leaving for HOME first removes a status layer that is already there. Without this step a
        // second open() would not be a change of tab, and pictures built from older state would
        // stay.
        home()->changeTab(TabType::HOME);
        home()->changeTab(TabType::STATUS);
        frames(1);
        return layer();
    }
    // Looked up anew on each call, because every open() replaces the layer. It gives null while
    // the status tab is not shown, so the three button getters below may only be used after
    // open().
    StatusLayer* layer() const { return dynamic_cast<StatusLayer*>(home()->tabs().statusLayer()); }
    engine::MenuItemImage* chara(int i) const {
        return dynamic_cast<engine::MenuItemImage*>(layer()->getCharaMenu()->getChildByTag(makeCharaTag(i)));
    }
    engine::MenuItemImage* photo(int i) const {
        return dynamic_cast<engine::MenuItemImage*>(layer()->getPhotoMenu()->getChildByTag(makePhotoTag(i)));
    }
    // Enemy buttons carry their plain index as tag, 0 for the first, whereas characters and photos
    // go through a tag helper.
    engine::MenuItemImage* enemyButton(int t) const {
        return dynamic_cast<engine::MenuItemImage*>(layer()->getEnemyMenu()->getChildByTag(t));
    }
    // No touch is sent, so the button need not be in view. A null button fails the test but ends
    // only this helper, not the calling test. The half second lets a dialog finish coming in.
    void press(engine::MenuItem* button) {
        ASSERT_NE(button, nullptr);
        button->activate();
        wait(0.5);
    }
    std::string oldTz_;
    bool hadTz_ = false;
};

TEST_F(StatusLayerTest, ANewGameShowsOnlyThePlainHeroOpenAndNoVisits) {
    StatusLayer* l = open();
    ASSERT_NE(l, nullptr);
    for (int i = 0; i < StatusLayer::CharaCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(chara(i), nullptr);
        EXPECT_EQ(chara(i)->getName(), i == 0 ? getStatusCharaItemName(0) : getStatusCharaItemLockedName(i));
    }
    for (int i = 0; i < StatusLayer::PhotoCount; ++i) {
        ASSERT_NE(photo(i), nullptr);
        EXPECT_EQ(photo(i)->getName(), getStatusPhotoItemLockedName(i));
    }
    for (int t = 0; t < StatusLayer::EnemyButtonCount; ++t) {
        EXPECT_FALSE(enemyButton(t)->isVisible());
        EXPECT_FALSE(l->getEnemyLabel(t)->isVisible());
    }
    // The grids: photo 0 top left of its three rows, chara 10 in the third row.
    EXPECT_EQ(photo(0)->getPosition().x, 110);
    // Four columns, 140 points apart in both directions: photo 11 is column 3, row 2, so x = 110 +
    // 3 * 140 = 530 and y is 280 below photo 0. Character 10 is column 2, row 2, so x = 390.
    EXPECT_EQ(photo(11)->getPosition(), Vec2(530, photo(0)->getPosition().y - 280));
    EXPECT_EQ(chara(10)->getPosition(), Vec2(390, chara(0)->getPosition().y - 280));
    // The page starts scrolled to its upper end, where the motif and the enemy visits are,
    // although it is laid out from the bottom.
    EXPECT_EQ(l->getScrollView()->getContentOffset(), l->getScrollView()->minContainerOffset());
}

TEST_F(StatusLayerTest, TheStatisticsRowsShowLargeNumbersWithTheirUnits) {
    GameManager* gm = getGameManager();
    startHome();
    gm->addHeroNum(12'345'678'901'234ULL);
    // Each tap adds one hero and counts as one tap, which feeds rows 6 and 5 as well as the total.
    for (int i = 0; i < 1234; ++i)
        gm->tapGenerator();
    StatusLayer* l = open();
    EXPECT_EQ(l->getStatusValueLabel(9)->getString(), getCommaStringFromNumber(gm->getTotalHeroNum()) + "匹");
    // A literal next to the computed text, so that a fault in the number format cannot hide on
    // both sides: 12,345,678,901,234 + 1,234 = 12,345,678,902,468.
    EXPECT_EQ(l->getStatusValueLabel(9)->getString(), "12,345,678,902,468匹");
    EXPECT_EQ(l->getStatusValueLabel(8)->getString(),
              getCommaStringFromNumber(gm->getMaxPossessHeroNum()) + "匹");
    EXPECT_EQ(l->getStatusValueLabel(7)->getString(), getFullDateString(gm->getHeroDebutDate()));
    EXPECT_EQ(l->getStatusValueLabel(6)->getString(), "1,234匹");
    EXPECT_EQ(l->getStatusValueLabel(5)->getString(), "1,234回");
    // Row 1 counts heroes and rows 2 to 4 count times, hence the two units. Nothing has happened
    // yet, so they show zero and not an empty text.
    for (int r : {1, 2, 3, 4})
        EXPECT_EQ(l->getStatusValueLabel(r)->getString(), r == 1 ? "0匹" : "0回") << r;

    // Rows at base + 29 r, titles in reverse table order, white, right-aligned values.
    const float y1 = l->getStatusValueLabel(1)->getPosition().y;
    for (int r = 1; r <= 9; ++r) {
        engine::Label* value = l->getStatusValueLabel(r);
        EXPECT_EQ(value->getPosition(), Vec2(620, y1 + 29.0f * static_cast<float>(r - 1))) << r;
        // Anchored at the lower right corner, so a longer number grows to the left and the right
        // edge stays at 620.
        EXPECT_EQ(value->getAnchorPoint(), Vec2(1, 0));
        EXPECT_EQ(value->getColor(), engine::Color3B::white());
    }
    // Row 9 lies 8 * 29 = 232 above row 1, and the section bar one and a half rows (43.5) above
    // that.
    EXPECT_EQ(l->getStatusSectionBar()->getPosition().y, y1 + 29 * 8 + 43.5f);
}

TEST_F(StatusLayerTest, TotalAndMostFollowEveryFrameTheOtherRowsOnlyWhenShownAgain) {
    GameManager* gm = getGameManager();
    StatusLayer* l = open();
    const std::string date = l->getStatusValueLabel(7)->getString();
    // Both changes come while the tab is already shown, so the labels can only follow through the
    // frame update.
    gm->addHeroNum(5000);
    gm->tapGenerator();
    frames(1);
    EXPECT_EQ(l->getStatusValueLabel(9)->getString(), getCommaStringFromNumber(gm->getTotalHeroNum()) + "匹");
    EXPECT_EQ(l->getStatusValueLabel(8)->getString(),
              getCommaStringFromNumber(gm->getMaxPossessHeroNum()) + "匹");
    // The tap was counted, but this row is not refreshed per frame. setVisible(true) on the layer,
    // visible already, is what fills it again.
    EXPECT_EQ(l->getStatusValueLabel(5)->getString(), "0回");
    l->setVisible(true);
    EXPECT_EQ(l->getStatusValueLabel(5)->getString(), "1回");
    EXPECT_EQ(l->getStatusValueLabel(7)->getString(), date);
}

TEST_F(StatusLayerTest, TheNewestVisitIsOnTheFirstButton) {
    GameManager* gm = getGameManager();
    startHome();
    // The older visit is recorded first, so the first button shows the newest one only if the tab
    // reverses the order of recording.
    gm->addEnemyHistory(ENEMY_TYPE_2, now() - 3600, 5, false, true);
    gm->addEnemyHistory(ENEMY_TYPE_4, now() - 600, 0, true, false);
    StatusLayer* l = open();
    ASSERT_TRUE(enemyButton(0)->isVisible());
    ASSERT_TRUE(enemyButton(1)->isVisible());
    EXPECT_FALSE(enemyButton(2)->isVisible());
    EXPECT_FALSE(enemyButton(3)->isVisible());
    EXPECT_EQ(enemyButton(0)->getNormalImage()->getName(), getResourceEnemyItemName(ENEMY_TYPE_4));
    EXPECT_EQ(enemyButton(1)->getNormalImage()->getName(), getResourceEnemyItemName(ENEMY_TYPE_2));
    EXPECT_EQ(l->getEnemyLabel(0)->getString(), StatusLayer::makeEnemyHistoryText(*gm->getEnemyHistory(1)));
    EXPECT_EQ(l->getEnemyLabel(1)->getString(), StatusLayer::makeEnemyHistoryText(*gm->getEnemyHistory(0)));
    // Each label hangs under its button.
    const Vec2 at = l->getEnemyMenu()->getPosition() + enemyButton(1)->getPosition();
    // Button positions are relative to their menu, so the menu's position is added first. The
    // label sits at the button's lower edge, half its height below its centre.
    EXPECT_EQ(l->getEnemyLabel(1)->getPosition(),
              Vec2(at.x, at.y - enemyButton(1)->getContentSize().height / 2));

    // The second button is pressed because a dialog that always took the newest visit would pass
    // with the first.
    press(enemyButton(1));
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), getTextEnemyName(ENEMY_TYPE_2));
    EXPECT_EQ(dialog()->getPicture()->getName(), getResourceEnemyStandName(ENEMY_TYPE_2));
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextEnemyDescription(ENEMY_TYPE_2));
}

TEST_F(StatusLayerTest, AButtonOpensTheVisitItShowsEvenAfterANewVisitWasRecorded) {
    GameManager* gm = getGameManager();
    startHome();
    gm->addEnemyHistory(ENEMY_TYPE_1, now() - 600, 0, true, false);
    open();
    // A visit arrives while the tab is shown: record 0 is now the new one.
    gm->addEnemyHistory(ENEMY_TYPE_5, now(), 0, true, false);
    // The button must keep to the visit it was built with. Looking the visit up by position at the
    // time of the press could open the new arrival under the old picture.
    press(enemyButton(0));
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), getTextEnemyName(ENEMY_TYPE_1));
    EXPECT_EQ(enemyButton(0)->getNormalImage()->getName(), getResourceEnemyItemName(ENEMY_TYPE_1));
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct VisitCase {
    const char* name;
    bool killed;
    // How long after the visit the clock stands when the text is made.
    int ageSeconds;
    uint64_t taken;
    const char* damage;
};

// Uses the fixture for its UTC time zone, without which the expected 09:05 would depend on the
// machine. No scene is opened, since the text is made by a static method.
class VisitText : public StatusLayerTest, public ::testing::WithParamInterface<VisitCase> {};

TEST_P(VisitText, DatesTheVisitAndTellsTheDamage) {
    const VisitCase& c = GetParam();
    // 7 March 2016, 09:05 UTC.
    const int32_t date = 1457341500;
    // The clock is pinned to the visit's date plus the age, so the cases near the fresh limit do
    // not depend on how fast the test runs.
    setNowSource([&] { return date + c.ageSeconds; });
    const EnemyHistory record(ENEMY_TYPE_0, date, c.taken, c.killed, false);
    EXPECT_EQ(StatusLayer::makeEnemyHistoryText(record), std::string("3/7 09:05\n") + c.damage);
}

// With no loss, an enemy not driven off reads "-0匹" at 30 seconds but "被害なし" from 50 on; one
// driven off reads "被害なし" even after 10 seconds. Losses are shortened by cutting, not rounding:
// 9,999 stays whole, 12,340,000 becomes 1,234万, and UINT64_MAX, about 1,844.67京, becomes 1,844京.
INSTANTIATE_TEST_SUITE_P(
    Visits, VisitText,
    ::testing::Values(VisitCase{"FreshAttackWithoutLoss", false, 30, 0, "-0匹"},
                      VisitCase{"OldAttackWithoutLoss", false, 60, 0, "被害なし"},
                      VisitCase{"FiftySecondsIsNoLongerFresh", false, 50, 0, "被害なし"},
                      VisitCase{"DrivenOffWithoutLoss", true, 10, 0, "被害なし"},
                      VisitCase{"DrivenOffAfterTenMillion", true, 3600, 12'340'000, "-1,234万匹"},
                      VisitCase{"OldAttackWithLoss", false, 7200, 9'999, "-9,999匹"},
                      VisitCase{"TheLargestCount", false, 7200, UINT64_MAX, "-1,844京匹"}),
    [](const ::testing::TestParamInfo<VisitCase>& param) { return std::string(param.param.name); });

TEST_F(StatusLayerTest, ClosedCharactersShowTheirHiddenTextsAndAWonOneOpensAtOnce) {
    GameManager* gm = getGameManager();
    open();
    press(chara(3));
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), getTextCharaHiddenName(3));
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextCharaHiddenDescription(3));
    EXPECT_EQ(dialog()->getPicture()->getName(), getStatusCharaItemLockedName(3));
    // A closed character offers nothing to buy or confirm, so the dialog has neither price nor
    // main button.
    EXPECT_EQ(dialog()->getPriceLabel(), nullptr);
    EXPECT_EQ(dialog()->getMainButtonMenu(), nullptr);
    dialog()->close(true);
    wait(0.5);

    // Won while the tab is shown: the picture stays closed, the dialog is the open one.
    gm->rareCharaGotCount[2] = 1;
    // The counts start at character 1, so index 2 belongs to character 3. Character 0 is open
    // without being won.
    press(chara(3));
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), getTextCharaName(3));
    EXPECT_EQ(dialog()->getPicture()->getName(), getStatusCharaItemName(3));
    // The picture was chosen when the layer was built, while the dialog tests the state at the
    // press. Only the open() below brings the two together.
    EXPECT_EQ(chara(3)->getName(), getStatusCharaItemLockedName(3));
    dialog()->close(true);
    wait(0.5);
    open();
    EXPECT_EQ(chara(3)->getName(), getStatusCharaItemName(3));
    EXPECT_TRUE(StatusLayer::isCharaItemOpen(0));
    EXPECT_FALSE(StatusLayer::isCharaItemOpen(11));
}

TEST_F(StatusLayerTest, AClosedPhotoTellsWhatUnlocksItAnOpenOneOpensTheViewer) {
    GameManager* gm = getGameManager();
    open();
    press(photo(0));
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), "");
    EXPECT_EQ(dialog()->getMessageLabel()->getString(), getTextPhotoLockedDescription(0));
    EXPECT_FALSE(home()->photos().isShowing());
    dialog()->close(true);
    wait(0.5);

    gm->addHeroNum(100'000'000);
    // Fifty items of stage 0 open photo 0. The assertion also ends the loop: if the heroes ran
    // out, the count would stop growing and the loop would never finish.
    while (gm->getStageItemCount(0) < 50)
        ASSERT_TRUE(gm->buyNextStageItem(0));
    // Built again so that the picture, too, shows the photo as open.
    open();
    EXPECT_EQ(photo(0)->getName(), getStatusPhotoItemName(0));
    press(photo(0));
    EXPECT_TRUE(home()->photos().isShowing());
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_EQ(home()->photos().getPhotoNode()->getName(), getPhotoImageName(0));
}

TEST_F(StatusLayerTest, TheMotifOpensAWallDialogThatItsOkButtonCloses) {
    open();
    engine::Node* motif = find("motif_button.png", layer());
    press(dynamic_cast<engine::MenuItem*>(motif));
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(dialog()->getDialogType(), DialogType::WALL);
    // Counted after the dialog has opened, so only the sound of the OK tap is measured.
    const int before = effectCount("se_ok.mp3");
    engine::Node* ok = dialog()->getMainButtonMenu()->getChildren().front();
    tap(ok);
    // Checked without waiting: the dialog counts as closed from the tap on, not from the end of an
    // animation.
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_EQ(effectCount("se_ok.mp3"), before + 1);
}

TEST_F(StatusLayerTest, ADialogDisablesTheShareAndEnemyButtonsAndTheScrolling) {
    StatusLayer* l = open();
    press(chara(0));
    EXPECT_FALSE(l->getShareMenu()->isEnabled());
    EXPECT_FALSE(l->getEnemyMenu()->isEnabled());
    EXPECT_FALSE(l->getScrollView()->isTouchEnabled());
    pressBack();
    wait(0.5);
    EXPECT_TRUE(l->getShareMenu()->isEnabled());
    EXPECT_TRUE(l->getScrollView()->isTouchEnabled());
}

TEST_F(StatusLayerTest, TheShareTextIsTheComposedPostOfTheTotal) {
    startHome();
    getGameManager()->addHeroNum(123'456);
    // No status tab is opened here; the text comes from a static method and needs only the game
    // state.
    EXPECT_EQ(StatusLayer::getShareText(), getTextShare(getGameManager()->getTotalHeroNum()));
}

}  // namespace

namespace {

TEST_F(StatusLayerTest, ButtonsUnderThePhotoViewerDoNotReact) {
    GameManager* gm = getGameManager();
    startHome();
    gm->addHeroNum(100'000'000);
    while (gm->getStageItemCount(0) < 50)
        ASSERT_TRUE(gm->buyNextStageItem(0));
    StatusLayer* l = open();
    engine::Node* motif = find("motif_button.png", l);
    ASSERT_NE(motif, nullptr);
    // Taken before the viewer opens. The tap later goes to this point on the screen, not to the
    // button itself.
    const engine::Rect box = motif->getWorldBoundingBox();
    home()->showPhoto(0);
    frames(1);
    // The motif button lies beside the photo, under the backdrop: the tap closes the viewer.
    ASSERT_FALSE(home()->photos().getPhotoNode()->getWorldBoundingBox().containsPoint(
        Vec2(box.getMidX(), box.getMidY())));
    tapAt(Vec2(box.getMidX(), box.getMidY()));
    // Had the touch passed through the backdrop, the motif's dialog would now be open.
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_FALSE(home()->photos().isShowing());
}

}  // namespace

namespace {

TEST_F(StatusLayerTest, ThePageIsBuiltFromTheBannersUpToTheMotif) {
    StatusLayer* l = open();
    engine::Node* c = l->getContainer();
    auto* banner1 = dynamic_cast<engine::MenuItem*>(find("apply_banner_1.png", c));
    auto* banner2 = dynamic_cast<engine::MenuItem*>(find("apply_banner_2.png", c));
    ASSERT_NE(banner1, nullptr);
    ASSERT_NE(banner2, nullptr);
    const float bh = banner1->getContentSize().height;
    EXPECT_EQ(banner1->getPosition(), Vec2(320, 10));
    EXPECT_EQ(banner1->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(banner2->getPosition(), Vec2(320, 20 + bh));
    // From here h is the running upper edge of what has been laid out, counted from the bottom of
    // the page. Two banners with gaps of 10 below, between and above give 30 + 2 * bh.
    float h = 30 + 2 * bh;
    engine::Node* applyBar = find("section_bar_apply.png", c);
    EXPECT_EQ(applyBar->getPosition(), Vec2(0, h));
    h += applyBar->getContentSize().height;
    // Photo 0 is in the top row: the lowest row stands 100 above the bar's upper edge, and two
    // rows of 140 come on top. The block takes 140 * 3 + 40 = 460 in all.
    EXPECT_EQ(photo(0)->getPosition(), Vec2(110, h + 100 + 280));
    h += 140 * 3 + 40;
    engine::Node* photoBar = find("section_bar_photo.png", c);
    EXPECT_EQ(photoBar->getPosition(), Vec2(0, h));
    h += photoBar->getContentSize().height;
    EXPECT_EQ(chara(0)->getPosition(), Vec2(110, h + 100 + 280));
    h += 140 * 3 + 40;
    engine::Node* charaBar = find("section_bar_chara.png", c);
    EXPECT_EQ(charaBar->getPosition(), Vec2(0, h));
    h += charaBar->getContentSize().height;

    auto* share = dynamic_cast<engine::MenuItem*>(l->getShareMenu()->getChildren().front());
    const float sh = share->getContentSize().height;
    EXPECT_EQ(l->getShareMenu()->getPosition() + share->getPosition(), Vec2(320, h + 0.7f * sh));
    // The base is cut to a whole number so the text rows sit on whole points: 1500.6 would give
    // 1500 and put row 1 at 1529.
    const int base = static_cast<int>(h + 1.2f * sh);
    EXPECT_EQ(l->getStatusValueLabel(1)->getPosition().y, static_cast<float>(base + 29));
    EXPECT_EQ(l->getStatusValueLabel(9)->getPosition().y, static_cast<float>(base + 29 * 9));

    // Continues from the cut base, not from the old h: nine rows (261), the gap of 43.5 and the
    // bar's own height.
    h = static_cast<float>(base + 29 * 9) + 43.5f + l->getStatusSectionBar()->getContentSize().height;
    const float b = enemyButton(0)->getContentSize().height;
    EXPECT_EQ(l->getEnemyMenu()->getPosition(), Vec2(320, h + b));
    // Left to right, 20 points apart, around the menu's origin.
    const float w = enemyButton(0)->getContentSize().width;
    EXPECT_EQ(enemyButton(1)->getPosition().x - enemyButton(0)->getPosition().x, w + 20);
    // Four buttons centred on the menu's origin: the first and last lie equally far to either
    // side, so their x values cancel out.
    EXPECT_EQ(enemyButton(0)->getPosition().x + enemyButton(3)->getPosition().x, 0);
    h += 1.7f * b;
    EXPECT_EQ(l->getEnemyHistorySectionBar()->getPosition(), Vec2(0, h));
    h += l->getEnemyHistorySectionBar()->getContentSize().height;
    auto* motif = dynamic_cast<engine::MenuItem*>(find("motif_button.png", c));
    EXPECT_EQ(motif->getPosition(), Vec2(320, h + 10));
    // The motif's height with 10 points free below and above.
    h += motif->getContentSize().height + 20;
    EXPECT_EQ(l->getMotifSectionBar()->getPosition(), Vec2(0, h));
    // The page ends exactly at the upper edge of the topmost bar. If a block changes height, this
    // size and everything above the block move with it.
    EXPECT_EQ(c->getContentSize(), engine::Size(640, h + l->getMotifSectionBar()->getContentSize().height));
}

}  // namespace

namespace {

TEST_F(StatusLayerTest, PicturesUnderAnOpenDialogDoNotReact) {
    StatusLayer* l = open();
    engine::Node* motif = find("motif_button.png", l);
    ASSERT_NE(motif, nullptr);
    const engine::Rect box = motif->getWorldBoundingBox();
    const engine::Vec2 at(box.getMidX(), box.getMidY());
    press(chara(3));
    ASSERT_TRUE(dialog()->isOpen());
    // The motif menu stays enabled while a dialog is shown; it lies beside the card, in view.
    ASSERT_TRUE(home()->tabs().rect().containsPoint(at));
    // Guards the test itself: a point on the card or outside the tab's area would miss the motif
    // anyway, and the checks below would prove nothing.
    ASSERT_FALSE(dialog()->getBackground()->getWorldBoundingBox().containsPoint(at));
    const int before = effectCount("se_ok.mp3");
    tapAt(at);
    wait(0.5);
    // The motif opens a WALL dialog, so NORMAL with the same title shows that the first dialog was
    // not replaced.
    EXPECT_EQ(dialog()->getDialogType(), DialogType::NORMAL);
    EXPECT_EQ(dialog()->getTitleLabel()->getString(), getTextCharaHiddenName(3));
    EXPECT_EQ(effectCount("se_ok.mp3"), before);
}

}  // namespace
