// The stage views on the real home field: the locked cover, the stage dialog and purchases, the
// opening animation, item pictures, heroes, the photo button and the share reward.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/PendingCallbacks.h"
#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/LayerGradient.h"
#include "engine/UserDefault.h"
#include "screens/FieldTestSupport.h"
#include "toolkit/Format.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using screentest::FieldTest;

namespace {

// Drives stage views on a running home scene and checks what follows in the game state, the node
// tree, the sounds and the saved values. What a test gives the game before startHome() is what the
// views are built from, so items bought by then appear without an opening animation. Later
// purchases go through a view, by its dialog or its callback, and the view updates itself, whereas
// buyItems() speaks only to the game manager and leaves an existing view as it was. Animations and
// delayed changes need stepped frames, which is why many checks wait first and some deliberately
// look before the next frame.
class StageLayerTest : public FieldTest {
protected:
    /// Opens stage i's dialog with its button and presses the buy button.
    void buyThroughTheDialog(int i) {
        // A tap goes to the middle of the button's box on screen, so the stage has to be within
        // the visible part of the scroll content. A stage further down needs activate() or a
        // direct callback.
        tap(stage(i)->getDialogButtonMenu()->getChildren().at(0));
        ASSERT_TRUE(dialog()->isOpen());
        engine::Node* buy = find("dialog_buy_button.png");
        ASSERT_NE(buy, nullptr);
        wait(0.3);  // the card has popped in
        tap(buy);
    }
    /// Opens the stage without its animation, as a later launch would find it.
    static void buyItems(int stageIndex, int items) {
        GameManager* gm = getGameManager();
        // The price is read again in each round because it belongs to the next item. A failed
        // ASSERT leaves only this helper, so the calling test would go on with fewer items.
        for (int k = 0; k < items; ++k) {
            gm->addHeroNum(gm->getNextStageItemPrice(stageIndex));
            ASSERT_TRUE(gm->buyNextStageItem(stageIndex));
        }
    }
    // Counts the heroes among the direct children. The node must exist, so tests of a stage that
    // may still be locked check getHeroNode() first.
    static int tag1(engine::Node* node) {
        int n = 0;
        for (engine::Node* c : node->getChildren())
            n += c->getTag() == StageLayer::kHeroTag ? 1 : 0;
        return n;
    }
    // Counts the item pictures, which are recognised by having no tag. Any other untagged child
    // put under the hero node would be counted too.
    static int icons(engine::Node* node) {
        int n = 0;
        for (engine::Node* c : node->getChildren())
            n += c->getTag() == engine::Node::INVALID_TAG ? 1 : 0;
        return n;
    }
};

TEST_F(StageLayerTest, ALockedStageShowsItsCoverAndTheHiddenDialog) {
    startHome();
    StageLayer* s = stage(3);
    EXPECT_TRUE(s->getCover()->isVisible());
    EXPECT_EQ(s->getHeroNode(), nullptr);
    EXPECT_EQ(s->getLevelLabel(), nullptr);
    EXPECT_EQ(s->getContentSize(), engine::Size(640, 196));
    EXPECT_EQ(s->getBorder()->getPosition(), Vec2(0, 180));
    frames(3);  // a locked view's frames touch nothing that is not there

    // Stage 3 lies below the part of the scroll content on screen: its button is pressed directly.
    dynamic_cast<engine::MenuItem*>(s->getDialogButtonMenu()->getChildren().at(0))->activate();
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);
    // find() compares node names, so these checks rely on a text label being named after its text.
    EXPECT_NE(find(getTextStageNameLocked(0)), nullptr);
    EXPECT_NE(find(getTextStageDescriptionLocked(3)), nullptr);
    EXPECT_NE(find("レベル : 0"), nullptr);
    EXPECT_NE(find("dialog_buy_button.png"), nullptr);
}

TEST_F(StageLayerTest, AnOpenStageLaysOutItsStripItsShadingAndItsLabels) {
    buyItems(0, 2);
    startHome();
    StageLayer* s = stage(0);
    const engine::Size bg = s->getBackground()->getContentSize();
    EXPECT_EQ(s->getBackground()->getLocalZOrder(), 0);
    EXPECT_EQ(s->getCover()->getLocalZOrder(), 1);
    EXPECT_FALSE(s->getCover()->isVisible());
    EXPECT_FLOAT_EQ(s->getCover()->getScale(), 640 / s->getCover()->getContentSize().width);
    EXPECT_EQ(s->getBorder()->getLocalZOrder(), 4);
    EXPECT_EQ(s->getBorder()->getPosition(), Vec2(0, bg.height));
    // The hero node hangs under the background, so its order 6 ranks it among the background's
    // children and not against the layer's own cover, border or labels.
    EXPECT_EQ(s->getHeroNode()->getParent(), s->getBackground());
    EXPECT_EQ(s->getHeroNode()->getLocalZOrder(), 6);
    EXPECT_EQ(s->getDialogButtonMenu()->getLocalZOrder(), 9);
    engine::Node* button = s->getDialogButtonMenu()->getChildren().at(0);
    EXPECT_EQ(button->getPosition(), Vec2(590, 0));
    EXPECT_EQ(button->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(s->getLevelLabel()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(s->getSpeedLabel()->getAnchorPoint(), Vec2(1, 1));
    EXPECT_EQ(s->getLevelLabel()->getLocalZOrder(), 8);
    EXPECT_EQ(s->getSpeedLabel()->getColor(), engine::Color3B::white());

    // Two shading strips under the labels, dark at the outer edge and clear toward the middle.
    struct Strip {
        Vec2 pos;
        Vec2 direction;
    };
    // Both strips have order 7, so they are told apart by child order: the left one has to be
    // added first.
    std::vector<engine::LayerGradient*> strips;
    for (engine::Node* c : s->getChildren()) {
        if (auto* g = dynamic_cast<engine::LayerGradient*>(c))
            strips.push_back(g);
    }
    ASSERT_EQ(strips.size(), 2u);
    // The right strip starts 145 points before the right edge, at x = 495 on a 640-point ground.
    // Its direction is reversed so that the dark start colour again lies at the outside.
    const Strip expected[] = {{Vec2(0, bg.height - 32), Vec2(1, 0)},
                              {Vec2(bg.width - 145, bg.height - 32), Vec2(-1, 0)}};
    for (size_t i = 0; i < 2; ++i) {
        engine::LayerGradient* g = strips[i];
        EXPECT_EQ(g->getPosition(), expected[i].pos) << i;
        EXPECT_EQ(g->getVector(), expected[i].direction) << i;
        EXPECT_EQ(g->getContentSize(), engine::Size(145, 32)) << i;
        EXPECT_EQ(g->getLocalZOrder(), 7) << i;
        EXPECT_EQ(g->getStartColor(), engine::Color4B(26, 25, 25, 192)) << i;
        EXPECT_EQ(g->getEndColor(), engine::Color4B(203, 203, 203, 0)) << i;
    }
}

TEST_F(StageLayerTest, BeforeTheTutorialsThirdStepTheDialogHasNoBuyButton) {
    resetGame(TUTORIAL_STATE_STEP1);
    // Passing false keeps startHome() from ending the tutorial, which would undo the state just
    // set.
    startHome(false);
    stage(0)->openOrUpdateDialog(true);
    ASSERT_TRUE(dialog()->isOpen());
    EXPECT_EQ(find("dialog_buy_button.png"), nullptr);
}

TEST_F(StageLayerTest, WithoutEnoughHeroesNothingIsBought) {
    startHome();
    buyThroughTheDialog(0);
    EXPECT_EQ(getGameManager()->getStageItemCount(0), 0);
    EXPECT_EQ(effectCount("se_dakudaku.mp3"), 1);
    EXPECT_TRUE(dialog()->isOpen());
}

TEST_F(StageLayerTest, TheFirstItemOpensTheStageWithItsAnimationTheShareInvitationAndAnEnemy) {
    GameManager* gm = getGameManager();
    // Exactly one price is handed out, enough for the first item.
    gm->addHeroNum(gm->getNextStageItemPrice(0));
    startHome();
    frames(1);
    buyThroughTheDialog(0);
    StageLayer* s = stage(0);
    EXPECT_EQ(gm->getStageItemCount(0), 1);
    // The default of -1 tells a key that was never written from a stored count.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("stage_info_0_itemCount", -1), 1)
        << "saved";
    // One sound comes from opening the dialog and the second from the accepted purchase.
    EXPECT_EQ(effectCount("se_ok.mp3"), 2);
    EXPECT_EQ(effectCount("se_stage_open.mp3"), 1);
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_TRUE(home()->isPausingNow());
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_TRUE(s->isOpening());
    // Two frames are about 0.033 s, still inside the first 0.06 s picture of the animation, where
    // the cover is at double scale.
    frames(2);
    EXPECT_FLOAT_EQ(s->getCover()->getScale(), 2.0f);
    EXPECT_EQ(s->getHeroNode(), nullptr) << "nothing is built before the animation ends";
    frames(3);

    // The animation lasts 16 × 0.06 = 0.96 s. With the 5 frames already run, these 60 bring the
    // time to about 1.08 s, just past its end.
    wait(1.0);  // 16 frames of 0.06 s
    EXPECT_FALSE(s->isOpening());
    EXPECT_FALSE(s->getCover()->isVisible());
    EXPECT_FLOAT_EQ(s->getCover()->getScale(), 1.0f);
    ASSERT_NE(s->getHeroNode(), nullptr);
    // Each item brings two heroes and one picture, so a single item gives 2 and 1.
    EXPECT_EQ(tag1(s->getHeroNode()), 2);
    EXPECT_EQ(icons(s->getHeroNode()), 1);
    EXPECT_EQ(s->getLevelLabel()->getString(), "Lv1");
    EXPECT_TRUE(dialog()->isOpen()) << "the share invitation";
    EXPECT_NE(find(TEXT_STAGE_OPEN_NAME), nullptr);
    EXPECT_NE(find("twitter_button.png"), nullptr);
    EXPECT_TRUE(gm->isScountManAppearing()) << "the first enemy comes with the first stage";
    EXPECT_NE(enemy(), nullptr);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_EQ(music(), "enemy_bgm.mp3");
    wait(0.5);
    for (engine::Node* c : s->getHeroNode()->getChildren()) {
        if (c->getTag() == StageLayer::kHeroTag) {
            EXPECT_EQ(c->getOpacity(), 255) << "the heroes have faded in";
        }
    }
}

TEST_F(StageLayerTest, AStageOpenedDuringTheTutorialAfterTheFirstDoesNotLeaveTheGamePaused) {
    // No share invitation comes during the tutorial, and no tutorial page follows this opening:
    // a pause here would hold the field (and the enemy the page asks to tap) for good.
    resetGame(TUTORIAL_STATE_STEP3);
    // Stage 0 is opened beforehand so that stage 1 is not the first opening, which is the case
    // under test.
    buyItems(0, 1);
    GameManager* gm = getGameManager();
    gm->addHeroNum(gm->getNextStageItemPrice(1));
    startHome(false);
    // Clears any pause left from the start of the scene, so that a pause seen later comes from the
    // opening.
    home()->resumeAll();
    stage(1)->dialogButtonCallback(nullptr);
    wait(0.3);
    tap(find("dialog_buy_button.png"));
    ASSERT_EQ(gm->getStageItemCount(1), 1);
    EXPECT_TRUE(home()->isPausingNow()) << "paused while the animation plays";
    // 72 frames cover the 0.96 s animation with some to spare.
    wait(1.2);
    EXPECT_FALSE(stage(1)->isOpening());
    EXPECT_FALSE(dialog()->isOpen());
    // The scene and the field keep their own pause states, so both are checked: a resumed scene
    // over a paused field would still be stuck.
    EXPECT_FALSE(home()->isPausingNow());
    EXPECT_FALSE(field()->isPausingLayer());
}

TEST_F(StageLayerTest, FurtherItemsAddAPictureAndTwoHeroesAndRefreshTheDialog) {
    buyItems(0, 1);
    buyItems(1, 1);
    buyItems(2, 3);
    startHome();
    StageLayer* s = stage(2);
    ASSERT_NE(s->getHeroNode(), nullptr);
    EXPECT_EQ(tag1(s->getHeroNode()), 6);
    EXPECT_EQ(icons(s->getHeroNode()), 3);
    EXPECT_EQ(s->getLevelLabel()->getString(), "Lv3");
    EXPECT_EQ(s->getSpeedLabel()->getString(),
              getCommaStringFromNumber(getGameManager()->getHeroProdSpeedOfStage(2)) + " /秒");
    EXPECT_EQ(s->getLevelLabel()->getPosition(), Vec2(10, 178));
    EXPECT_EQ(s->getSpeedLabel()->getPosition(), Vec2(638, 178));

    getGameManager()->addHeroNum(getGameManager()->getNextStageItemPrice(2));
    s->dialogButtonCallback(nullptr);
    ASSERT_TRUE(dialog()->isOpen());
    wait(0.3);
    tap(find("dialog_buy_button.png"));
    EXPECT_EQ(getGameManager()->getStageItemCount(2), 4);
    EXPECT_TRUE(dialog()->isOpen()) << "stays open with the next price";
    EXPECT_NE(find("レベル : 4"), nullptr);
    EXPECT_EQ(s->getLevelLabel()->getString(), "Lv4");
    // The picture is there as soon as the purchase returns, while the two new heroes are only
    // added by the next frame. That is why the hero count is checked after frames(1).
    EXPECT_EQ(icons(s->getHeroNode()), 4);
    frames(1);
    EXPECT_EQ(tag1(s->getHeroNode()), 8) << "the missing heroes come in one frame";
    // Nodes lower on the screen are drawn in front. The cast drops the fraction, so y = 26.8 gives
    // order -26, behind a node at y = 4 with order -4.
    for (engine::Node* c : s->getHeroNode()->getChildren())
        EXPECT_EQ(c->getLocalZOrder(), static_cast<int>(-c->getPositionY()));
}

TEST_F(StageLayerTest, AStageHoldsAtMostFiftyHeroesWhoNeverLeave) {
    // At two heroes per item, 30 items would make 60, so the limit of 50 has to take effect.
    buyItems(0, 30);
    startHome();
    StageLayer* s = stage(0);
    EXPECT_EQ(s->getMaxHeroNumInBg(), 50);
    EXPECT_EQ(tag1(s->getHeroNode()), 50);
    // 600 frames give the heroes time to walk, so the bounds below test their movement and not
    // just their starting places.
    wait(10);
    EXPECT_EQ(tag1(s->getHeroNode()), 50);
    const engine::Rect r = s->getHeroRect();
    // The rectangle is given as origin and size, so heroes may stand at x from 20 to 620 and y
    // from 5 to 50.
    EXPECT_EQ(r, engine::Rect(20, 5, 600, 45));
    for (engine::Node* c : s->getHeroNode()->getChildren()) {
        if (c->getTag() != StageLayer::kHeroTag)
            continue;
        EXPECT_GE(c->getPositionX(), r.getMinX());
        EXPECT_LE(c->getPositionX(), r.getMaxX());
        EXPECT_GE(c->getPositionY(), r.getMinY());
        EXPECT_LE(c->getPositionY(), r.getMaxY());
        // Heroes are scaled to a width of 55 points whatever the size of their picture. The signed
        // product also rules out mirroring a hero with a negative x scale.
        EXPECT_NEAR(c->getContentSize().width * c->getScaleX(), 55, 1e-3);
    }
}

TEST_F(StageLayerTest, ItemPicturesFillTheFrontRowFirstAndLaterRowsAreSmallerAndBehind) {
    startHome();
    StageLayer* s = stage(0);
    Vec2 p;
    float scale = 0;
    struct Case {
        int i;
        Vec2 pos;
        float scale;
    };
    // 64-point pictures on a 640-point ground: 10 in the front row, then 12 at 0.8, 15 at 0.64...
    for (const Case& c :
         {Case{0, Vec2(0, 4), 1}, Case{9, Vec2(576, 4), 1}, Case{10, Vec2(1, 4 + 0.2f * 64 + 10), 0.8f},
          Case{21, Vec2(11 * 51.2f + 12, 4 + 0.2f * 64 + 10), 0.8f}}) {
        ASSERT_TRUE(s->getIconPos(c.i, p, scale)) << c.i;
        EXPECT_NEAR(p.x, c.pos.x, 1e-3) << c.i;
        EXPECT_NEAR(p.y, c.pos.y, 1e-3) << c.i;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.i;
    }
    // Index 22 is the first after 10 + 12 pictures, so it opens the third row at 0.8 × 0.8 = 0.64.
    ASSERT_TRUE(s->getIconPos(22, p, scale));
    EXPECT_FLOAT_EQ(scale, 0.64f);
    int places = 0;
    // The first index refused equals the number of places. Six rows fit, each holding 640 / (64 ×
    // scale) pictures rounded down, 110 in total; an index past them, like a negative one, returns
    // false.
    while (s->getIconPos(places, p, scale))
        ++places;
    EXPECT_EQ(places, 10 + 12 + 15 + 19 + 24 + 30);
    EXPECT_FALSE(s->getIconPos(-1, p, scale));

    // These purchases bypass the view, which was built while the stage was locked and played no
    // opening.
    buyItems(0, 12);
    frames(1);
    s->drawUpdate();
    EXPECT_EQ(s->addIcon(), false) << "the view of a stage that opened unseen has no hero node yet";
}

TEST_F(StageLayerTest, TheUnlockingPurchaseShowsThePhotoButtonOnceAndItGoesWhenPressed) {
    GameManager* gm = getGameManager();
    buyItems(0, 1);
    startHome();
    StageLayer* s = stage(0);
    int bought = 1;
    // The limit of 200 ends the loop if the unlock never comes, and the ASSERT after it then
    // reports the failure.
    while (!gm->isSpecialItemUnlocked(0) && bought < 200) {
        gm->addHeroNum(gm->getNextStageItemPrice(0));
        s->itemBuyCallback(nullptr);
        ++bought;
        // The purchase that unlocks the photo is left out, since that one does create the button.
        if (!gm->isSpecialItemUnlocked(0)) {
            EXPECT_EQ(s->getPhotoButtonMenu(), nullptr) << bought;
        }
    }
    ASSERT_TRUE(gm->isSpecialItemUnlocked(0));
    engine::Menu* menu = s->getPhotoButtonMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getLocalZOrder(), 10);
    EXPECT_EQ(s->createPhotoButton(), menu->getChildren().at(0)) << "never a second button";
    gm->addHeroNum(gm->getNextStageItemPrice(0));
    s->itemBuyCallback(nullptr);
    EXPECT_EQ(s->getPhotoButtonMenu(), menu);

    home()->closeDialog();
    wait(0.5);
    auto* item = dynamic_cast<engine::MenuItem*>(menu->getChildren().at(0));
    item->activate();
    EXPECT_TRUE(home()->photos().isShowing());
    // The view forgets the menu at once but only hides and disables it, because the menu is still
    // running the callback of its own item. The node goes in the next frame, so the local pointers
    // must not be used after frames(1).
    EXPECT_EQ(s->getPhotoButtonMenu(), nullptr);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(menu->isEnabled());
    frames(1);
    EXPECT_EQ(find("photo_button.png", s), nullptr) << "removed after its callback returned";
}

TEST_F(StageLayerTest, AConfirmedShareRewardsOnceAndAnUnconfirmedOneNothing) {
    GameManager* gm = getGameManager();
    buyItems(0, 1);
    buyItems(1, 1);
    startHome();
    StageLayer* s = stage(1);
    // Stage 1 was opened without its animation, so the invitation is brought up directly.
    s->openStageDialog();
    ASSERT_TRUE(dialog()->isOpen());
    uint64_t before = gm->getCurrentHeroNum();
    home()->closeDialog();  // the player closes it without sharing
    EXPECT_EQ(gm->getCurrentHeroNum(), before);

    // Closing the first invitation unshared does not use up the reward: a new invitation can still
    // pay it.
    s->openStageDialog();
    wait(0.3);
    before = gm->getCurrentHeroNum();
    // The reward is half the price of the stage's first item, with any fraction dropped.
    const uint64_t expected = gm->getStageInfo(1)->getStageData()->firstItemPrice / 2;
    s->snsSharedCallback(nullptr);  // what the dialog calls once the host confirms the post
    EXPECT_EQ(gm->getCurrentHeroNum(), before + expected);
    // The hero count is stored as text, so it is compared as a decimal string.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("currentHeroNum"),
              std::to_string(before + expected))
        << "saved with the reward";
    EXPECT_FALSE(dialog()->isOpen());
    s->snsSharedCallback(nullptr);  // a second confirmation of the same invitation
    EXPECT_EQ(gm->getCurrentHeroNum(), before + expected);
}

TEST_F(StageLayerTest, HugeLoadedItemCountsShowAFullStage) {
    // Two heroes per item would overflow a 32-bit int here: 2 × 2^30 is 2147483648, one more than
    // INT32_MAX. The count must therefore be limited without a plain int doubling.
    for (const int items : {1 << 30, INT32_MAX}) {
        SCOPED_TRACE(items);
        engine::UserDefault* store = engine::UserDefault::getInstance();
        store->setIntegerForKey("stage_info_0_itemCount", items);
        // Loading replaces the game's state, so the ended tutorial has to be in the store as well.
        store->setIntegerForKey("tutorialState", TUTORIAL_STATE_ENDED);
        ASSERT_TRUE(getSaveManager()->load());
        ASSERT_EQ(getGameManager()->getStageItemCount(0), items);
        startHome();
        // The second round starts a new home scene, so the view is fetched again and not kept from
        // the first.
        StageLayer* s = stage(0);
        EXPECT_EQ(s->getMaxHeroNumInBg(), 50);
        EXPECT_EQ(tag1(s->getHeroNode()), 50);
        // Runs the view's per-frame work with the huge count too, not only its construction.
        frames(2);
    }
}

}  // namespace
