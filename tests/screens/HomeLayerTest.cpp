// The home field on the real home scene: its layout, the crowd, the generator, rare heroes, the
// enemy's attacks and the tap that drives it off, the all-green effect and fever.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/UserDefault.h"
#include "screens/FieldTestSupport.h"
#include "toolkit/Format.h"
#include "toolkit/SceneManager.h"

using engine::Vec2;
using screentest::FieldTest;

namespace {

// Runs the home field inside the real home scene and checks that what it shows agrees with the
// game manager's numbers. Most tests set up the hero count first, start the scene, bring an enemy
// or tap something, then advance frames and compare sprites, labels, sounds and music with the
// simulation. The simulation's visit and the enemy's sprite are separate state, and several tests
// put them out of step on purpose. Waits are chosen around the field's own timers, so changing an
// animation length can move a check to the wrong side of an event.
class HomeLayerTest : public FieldTest {
protected:
    /// Tapped heroes are rare one time in a hundred: makes `count` rare heroes of the stages open
    /// now, standing still at (320, 150) on the field.
    std::vector<HeroObject*> rareHeroes(size_t count) const {
        // Ordinary heroes are removed again, so they don't pile up on the field. The 5000 tries
        // bound the loop, and the result can still be shorter than asked; callers must assert its
        // size before indexing. Stages have to be open before the call, since they decide which
        // rare heroes can come up.
        std::vector<HeroObject*> rare;
        for (int i = 0; i < 5000 && rare.size() < count; ++i) {
            HeroObject* h = field()->createHero(HomeLayer::HeroType::TAPPED);
            h->setPosition(Vec2(320, 150));
            h->show();
            if (h->getCharaType() > 0) {
                rare.push_back(h);
            } else {
                h->removeFromParent();
            }
        }
        return rare;
    }
    static engine::MenuItemImage* rareButton(HeroObject* h) {
        // Relies on the menu being the hero's first child and the button the menu's first. at()
        // throws when either is missing, for example after a first find has removed the button.
        auto* menu = dynamic_cast<engine::Menu*>(h->getChildren().at(0));
        return dynamic_cast<engine::MenuItemImage*>(menu->getChildren().at(0));
    }
};

TEST(HomeLayerCrowd, FollowsTheDecadesOfAllHeroesEverMade) {
    struct Case {
        uint64_t total;
        int crowd;
    };
    // The values follow 15 per decade plus the leading digit, capped at 200. So 99 gives 15 + 9 =
    // 24, 100 gives 30 + 1 = 31 and 5,000,000 gives 90 + 5 = 95. The fourteen nines would give 195
    // + 9 = 204 and are cut to 200, and zero gives no crowd at all.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{9, 9}, Case{10, 16}, Case{11, 16}, Case{99, 24},
                          Case{100, 31}, Case{999, 39}, Case{5'000'000, 95}, Case{99'999'999'999'999ULL, 200},
                          Case{100'000'000'000'000ULL, 200}, Case{UINT64_MAX, 200}}) {
        EXPECT_EQ(HomeLayer::getMaxHeroNumInBg(c.total), c.crowd) << c.total;
    }
}

TEST_F(HomeLayerTest, StacksTheStagesUnderTheFieldAndShowsTheTopOfIt) {
    startHome();
    HomeLayer* f = field();
    ASSERT_NE(f, nullptr);
    float y = 0;
    // Goes from the bottom of the container up, so stage 9 sits at y = 0 and stage 0 directly
    // under the home background. Each stage begins where the one below ends, which is why the
    // heights are summed along the way.
    for (int i = 9; i >= 0; --i) {
        EXPECT_EQ(stage(i)->getPosition(), Vec2(0, y)) << i;
        EXPECT_EQ(stage(i)->getLocalZOrder(), i + 1);
        y += stage(i)->getContentSize().height;
    }
    EXPECT_EQ(f->getHomeBackground()->getPosition(), Vec2(0, y));
    EXPECT_EQ(f->getHomeBackground()->getLocalZOrder(), 12);
    const float top = y + f->getHomeBackground()->getContentSize().height;
    EXPECT_EQ(f->getContainer()->getContentSize(), engine::Size(640, top));
    EXPECT_EQ(f->getScrollView()->getViewSize(), f->getContentSize());
    // The offset that shows the top is the view height minus the content height. With a view of
    // 900 and content of 5000, for example, it is -4100.
    EXPECT_FLOAT_EQ(f->getScrollView()->getContentOffset().y, f->getContentSize().height - top);
    const engine::Size bs = f->getHomeBackground()->getContentSize();
    EXPECT_EQ(f->getGeneratorMenu()->getPosition(), Vec2(bs.width * 0.5f, bs.height * 0.6f));
    EXPECT_EQ(f->getGeneratorButton()->getPosition(), Vec2(0, 50));
    EXPECT_FALSE(f->getFeverFilter()->isVisible());
    EXPECT_EQ(f->getAllGreenSprite()->getPosition(), Vec2(320, f->getContentSize().height));
}

TEST_F(HomeLayerTest, TheCrowdGrowsOneHeroAFrameToItsTarget) {
    getGameManager()->addHeroNum(100);  // 31 standing heroes
    startHome();
    EXPECT_EQ(countTag(HomeLayer::kStandingTag), 31) << "the first crowd stands at once";
    for (engine::Node* c : field()->getHeroNode()->getChildren()) {
        EXPECT_GE(c->getPositionX(), 10 - 11);
        EXPECT_LE(c->getPositionX(), 630 + 11);
    }
    // The total becomes 1000, whose target is 45 + 1 = 46, so 15 heroes are due. One arrives in
    // the first frame and 14 in the next 14; the frame after that must add none.
    getGameManager()->addHeroNum(900);  // 46
    frames(1);
    EXPECT_EQ(countTag(HomeLayer::kStandingTag), 32);
    frames(14);
    EXPECT_EQ(countTag(HomeLayer::kStandingTag), 46);
    frames(1);
    EXPECT_EQ(countTag(HomeLayer::kStandingTag), 46);
}

TEST_F(HomeLayerTest, ActorsAreDrawnByDepthEveryFrame) {
    getGameManager()->addHeroNum(5000);
    startHome();
    bringEnemy();
    wait(1.5);
    for (engine::Node* c : field()->getHeroNode()->getChildren()) {
        // Heroes and the enemy share one ordering by their feet: y = 150 gives -150 and is drawn
        // before, and so behind, y = 20 with -20. The cast drops the fraction, so the expected
        // value must be computed the same way. Other children of the node are left out of the
        // rule.
        if (dynamic_cast<HeroObject*>(c) != nullptr || c == enemy()->getTopNode()) {
            EXPECT_EQ(c->getLocalZOrder(), static_cast<int>(-c->getPositionY()));
        }
    }
}

TEST_F(HomeLayerTest, AGeneratorTapAddsHeroesFloatsTheNumberAndAJumpingHero) {
    startHome();
    wait(0.1);
    const int heroesBefore = heroCount();
    const uint64_t before = getGameManager()->getCurrentHeroNum();
    tap(field()->getGeneratorButton());
    EXPECT_GT(getGameManager()->getCurrentHeroNum(), before);
    EXPECT_EQ(effectCount("se_cancel.mp3"), 1);
    // The amount is measured from the game state rather than assumed, so the label is compared
    // with what was really credited.
    const uint64_t n = getGameManager()->getCurrentHeroNum() - before;
    auto labels = floatingLabels("+");
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), "+" + getCommaStringFromNumber(static_cast<unsigned long long>(n)));
    EXPECT_EQ(labels[0]->getColor(), engine::Color3B::white());
    EXPECT_EQ(labels[0]->getLocalZOrder(), 17);
    const Vec2 start = labels[0]->getPosition();
    const engine::Rect button = field()->getGeneratorButton()->getBoundingBox();
    // The button's box is in the menu's coordinates, so the menu's position is added before
    // comparing with the label. The label may start up to 5 points to either side of this centre,
    // but at its exact height.
    const Vec2 centre = field()->getGeneratorMenu()->getPosition() + Vec2(button.getMidX(), button.getMidY());
    EXPECT_LE(std::fabs(start.x - centre.x), 5.0f);
    EXPECT_NEAR(start.y, centre.y, 0.01);
    EXPECT_EQ(countTag(HomeLayer::kPassingTag), 1) << "the tapped hero does not join the crowd's count";
    EXPECT_EQ(heroCount(), heroesBefore + 1);
    engine::Node* jumper = field()->getHeroNode()->getChildByTag(HomeLayer::kPassingTag);
    ASSERT_NE(jumper, nullptr);
    EXPECT_EQ(jumper->getPosition(), HomeLayer::getHeroAppearPos()) << "out of the generator";
    wait(0.5);
    // Halfway through its second the label has risen half of its 80 points. The pointer isn't used
    // after the last wait, when the label is expected to be gone.
    EXPECT_NEAR(labels[0]->getPositionY(), start.y + 40, 2);
    wait(0.5);
    // Lands around the middle of the field: (310, 176), give or take a tenth of the hero rect.
    EXPECT_GE(jumper->getPositionX(), 310 - 62);
    EXPECT_LT(jumper->getPositionX(), 310 + 62);
    EXPECT_GE(jumper->getPositionY(), 176 - 22);
    EXPECT_LT(jumper->getPositionY(), 176 + 22);
    wait(0.1);
    EXPECT_TRUE(floatingLabels("+").empty()) << "gone after rising 80 points in 1 s";
}

TEST_F(HomeLayerTest, UnlockingAGeneratorByTappingShowsTheNewBadge) {
    startHome();
    GameManager* gm = getGameManager();
    const int unlocked = gm->getUnlockedGeneratorNum();
    int taps = 0;
    // Calling the callback directly lets thousands of taps happen without running a frame. The
    // limit of 5000 turns a generator that never unlocks into a failed assertion instead of an
    // endless loop.
    while (gm->getUnlockedGeneratorNum() == unlocked && taps < 5000) {
        field()->generatorButtonCallback(field()->getGeneratorButton());
        ++taps;
    }
    ASSERT_GT(gm->getUnlockedGeneratorNum(), unlocked) << "no generator unlocks by taps";
    wait(1.1);
    EXPECT_EQ(home()->footer().getNewBadge()->getOpacity(), 255);
}

TEST_F(HomeLayerTest, RareHeroesAreFoundOnceAndCountedEveryTime) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(10'000);
    ASSERT_TRUE(gm->buyNextStageItem(0));
    startHome();
    // Only stage 0 is open: both are its rare hero.
    std::vector<HeroObject*> rare = rareHeroes(2);
    ASSERT_EQ(rare.size(), 2u);
    frames(1);
    engine::MenuItemImage* first = rareButton(rare[0]);
    // The tag is the hero's number counted from 1, while the counters are indexed from 0, so tag 1
    // belongs to rareCharaGotCount[0].
    EXPECT_EQ(first->getTag(), 1);
    first->activate();
    EXPECT_EQ(gm->rareCharaGotCount[0], 1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("rareCharaGotCount0", -1), 1)
        << "the find is saved at once";
    EXPECT_TRUE(dialog()->isOpen());
    EXPECT_EQ(effectCount("se_ok.mp3"), 1);
    EXPECT_FALSE(first->isVisible()) << "the button is gone from sight at once";
    EXPECT_FALSE(first->isEnabled());
    frames(1);
    // The menu has let go of the button by now, so the test looks through the hero and no longer
    // touches the first pointer. Removal waits until after the callback because the button is
    // still running its own activation there.
    EXPECT_TRUE(rare[0]->getChildren().at(0)->getChildren().empty())
        << "and from its menu after the callback";

    home()->closeDialog();
    wait(0.5);
    engine::MenuItemImage* second = rareButton(rare[1]);
    // The counter is already 1, so this is not a first find: the count rises, no dialog opens and
    // the button stays. That is why the same button can be activated again to reach 3.
    second->activate();
    EXPECT_EQ(gm->rareCharaGotCount[0], 2);
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_TRUE(second->isVisible()) << "a copy already found keeps its button";
    second->activate();
    EXPECT_EQ(gm->rareCharaGotCount[0], 3);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("rareCharaGotCount0", -1), 3);
}

TEST_F(HomeLayerTest, ARareHeroTappedWhileAStageOpensIsNotTakenAndTheOpeningKeepsItsPause) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(10'000);
    ASSERT_TRUE(gm->buyNextStageItem(0));
    startHome();
    std::vector<HeroObject*> rare = rareHeroes(1);
    ASSERT_EQ(rare.size(), 1u);
    ASSERT_EQ(rare[0]->getCharaType(), 1);
    // Credits the price of stage 1 so that the purchase can go through. The buy button then starts
    // the opening, which holds the pause the rest of the test is about.
    gm->addHeroNum(gm->getNextStageItemPrice(1));
    stage(1)->dialogButtonCallback(nullptr);
    wait(0.3);
    tap(find("dialog_buy_button.png"));
    ASSERT_TRUE(stage(1)->isOpening());
    ASSERT_TRUE(field()->isPausingLayer());

    tap(rareButton(rare[0]));
    EXPECT_EQ(gm->rareCharaGotCount[0], 0);
    EXPECT_FALSE(dialog()->isOpen());
    EXPECT_TRUE(rareButton(rare[0])->isVisible());
    // Two things can hold the game here, the dialog and the opening stage. Closing a dialog must
    // not release the pause that belongs to the opening.
    home()->closeDialog();  // what the discovery dialog's OK would do
    EXPECT_TRUE(home()->isPausingNow()) << "the opening still holds the game";
    EXPECT_TRUE(field()->isPausingLayer());

    wait(1.2);
    ASSERT_FALSE(stage(1)->isOpening());
    ASSERT_TRUE(dialog()->isOpen()) << "the share invitation";
    // The opening has ended and handed over to another dialog, which still pauses the field. After
    // it is closed, the same rare hero can be taken, which shows that the earlier tap used nothing
    // up.
    home()->closeDialog();
    wait(0.5);
    ASSERT_FALSE(field()->isPausingLayer());
    tap(rareButton(rare[0]));
    EXPECT_EQ(gm->rareCharaGotCount[0], 1) << "the running field takes the find";
    EXPECT_TRUE(dialog()->isOpen());
}

TEST_F(HomeLayerTest, TheEnemyAttacksEveryFiveSecondsAndLeavesAfterTheTenthBlow) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(1'000'000);
    startHome();
    bringEnemy();
    EXPECT_EQ(music(), "enemy_bgm.mp3");
    EnemyObject* e = enemy();
    EXPECT_EQ(e->getTopNode()->getParent(), field()->getHeroNode());
    wait(1.0);
    EXPECT_EQ(e->getTopNode()->getOpacity(), 255);
    const engine::Rect reach = HomeLayer::getEnemyRect();
    uint64_t taken = 0;
    for (int blow = 1; blow <= 10; ++blow) {
        // The loss is a net difference between two readings. The final equality with the total
        // killed therefore holds only while nothing adds heroes during the visit.
        const uint64_t before = gm->getCurrentHeroNum();
        // The timer runs from the visit's start; wait until just after the blow lands.
        wait(blow == 1 ? 4.0 + 0.3 : 5.0);
        ASSERT_LT(gm->getCurrentHeroNum(), before) << "blow " << blow;
        taken += before - gm->getCurrentHeroNum();
        // The tenth blow also starts the departure, so the checks on a standing enemy stop at the
        // ninth.
        if (blow < 10) {
            ASSERT_EQ(enemy(), e);
            EXPECT_TRUE(reach.containsPoint(e->getTopNode()->getPosition()) ||
                        e->getTopNode()->getPositionX() <= reach.getMaxX() + 50)
                << "stands 50 points right of its victim";
        }
        EXPECT_FALSE(floatingLabels("-").empty()) << "blow " << blow;
    }
    EXPECT_FALSE(gm->isScountManAppearing());
    EXPECT_TRUE(e->isLeaving());
    EXPECT_EQ(gm->getTotalHeroNumKilledByEnemy(), taken);
    wait(1.2);
    EXPECT_EQ(enemy(), nullptr) << "faded out and forgotten";
    EXPECT_EQ(music(), "main_bgm.mp3");
}

TEST_F(HomeLayerTest, AnAttackWithNobodyInReachStillTakesHeroesButNoSprite) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(1000);
    startHome();
    // Nobody stands: the crowd target is reached, but every hero is out of reach.
    for (engine::Node* c : field()->getHeroNode()->getChildren())
        c->setPositionX(5);
    bringEnemy();
    const int heroes = heroCount();
    const uint64_t before = gm->getCurrentHeroNum();
    field()->enemyTryAttack();
    wait(0.25);
    EXPECT_LT(gm->getCurrentHeroNum(), before);
    EXPECT_EQ(floatingLabels("-").size(), 1u);
    EXPECT_EQ(floatingLabels("-")[0]->getColor(), engine::Color3B::red());
    // The crowd may still grow while the blow is under way, so the count is allowed to rise but
    // not to fall.
    EXPECT_GE(heroCount(), heroes) << "no sprite is taken";
}

TEST_F(HomeLayerTest, ABlowTakesTheHeroItWasAimedAt) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(1000);
    startHome();
    bringEnemy();
    field()->enemyTryAttack();
    ASSERT_EQ(countTag(HomeLayer::kTargetTag), 1);
    engine::Node* victim = field()->getHeroNode()->getChildByTag(HomeLayer::kTargetTag);
    // The blow removes the victim from the field, so it is retained to check its parent
    // afterwards. The aim is taken before the step, and the label must match it to 0.01 points, so
    // a chosen victim has to stand still until it is struck.
    victim->retain();
    const Vec2 aim = victim->getPosition() + Vec2(50, 0);
    wait(0.25);
    EXPECT_EQ(victim->getParent(), nullptr);
    EXPECT_EQ(countTag(HomeLayer::kTargetTag), 0);
    EXPECT_NEAR(enemy()->getTopNode()->getPositionX(), aim.x, 15);
    auto taken = floatingLabels("-");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NEAR(taken[0]->getPositionX(), aim.x, 0.01) << "rises from the middle of the enemy";
    EXPECT_GT(taken[0]->getPositionY(), aim.y);
    victim->release();
}

TEST_F(HomeLayerTest, AVictimWhoseBlowNeverLandsRejoinsTheCrowd) {
    getGameManager()->addHeroNum(1000);
    startHome();
    bringEnemy();
    // Taps count from the second whole second after the enemy appeared, so 2.5 s is enough
    // wherever in a second the visit began.
    wait(2.5);
    field()->enemyTryAttack();
    ASSERT_EQ(countTag(HomeLayer::kTargetTag), 1);
    const uint64_t held = getGameManager()->getCurrentHeroNum();
    tapEnemy();  // driven off during its 0.2 s step
    ASSERT_TRUE(enemy()->isKilled());
    wait(3.0);
    EXPECT_EQ(enemy(), nullptr);
    EXPECT_EQ(countTag(HomeLayer::kTargetTag), 0);
    // Driving the enemy off pays a reward, so the count may be higher than before. The zero total
    // of killed heroes is the stricter proof that no blow landed.
    EXPECT_GE(getGameManager()->getCurrentHeroNum(), held) << "no blow landed";
    EXPECT_EQ(getGameManager()->getTotalHeroNumKilledByEnemy(), 0u);
}

TEST_F(HomeLayerTest, TappingTheEnemyDrivesItOffWithTheRewardAndTheAllGreenEffect) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(1000);
    startHome();
    bringEnemy();
    wait(0.5);
    tapEnemy();
    EXPECT_FALSE(enemy()->isKilled()) << "a tap in the first second or two is ignored";
    // Together with the first 0.5 s this makes 2.5 s, past the period in which taps are ignored.
    // The ignored tap must leave the enemy as it was, or the second one could not drive it off.
    wait(2.0);
    const uint64_t before = gm->getCurrentHeroNum();
    const float x = enemy()->getTopNode()->getPositionX();
    tapEnemy();
    ASSERT_TRUE(enemy()->isKilled());
    EXPECT_EQ(gm->getTotalKillEnemyCount(), 1);
    EXPECT_FALSE(gm->isScountManAppearing());
    const uint64_t bonus = gm->getCurrentHeroNum() - before;
    EXPECT_GE(bonus, 1u);
    EXPECT_EQ(effectCount("se_enemy_tap.mp3"), 1);
    EXPECT_TRUE(home()->isPausingNow());
    EXPECT_TRUE(field()->isPausingLayer());
    EXPECT_NE(find("chara_attack.png"), nullptr) << "the hit effect";

    wait(0.55);  // the all-green effect begins half a second after the tap
    EXPECT_EQ(effectCount("se_all_green.mp3"), 1);
    EXPECT_EQ(getSceneManager()->getFadeLayer()->getOpacity(), 127);
    EXPECT_FLOAT_EQ(field()->getAllGreenSprite()->getScale(), 2.0f);
    EXPECT_EQ(field()->getAllGreenSprite()->getGlobalZOrder(), 4);
    auto labels = floatingLabels("+" + getCommaStringFromNumber(static_cast<unsigned long long>(bonus)));
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FALSE(labels[0]->isVisible());
    EXPECT_EQ(labels[0]->getPosition(), Vec2(320, 350));
    EXPECT_EQ(labels[0]->getGlobalZOrder(), 4);
    // The flight: off to the side it is not on, up and round.
    const float flownX = enemy() != nullptr ? enemy()->getTopNode()->getPositionX() - x : 0;
    if (enemy() != nullptr) {
        EXPECT_GT(x < 320 ? flownX : -flownX, 0);
    }
    // This brings the time to 2.1 s after the tap. The effect began at 0.5 s and runs for 40
    // frames of 0.05 s, 2 s in all, so it ends at about 2.5 s. The label is showing here, the
    // effect is still running, and the next wait, to 2.7 s, passes its end.
    wait(1.55);
    EXPECT_TRUE(labels[0]->isVisible());
    EXPECT_FALSE(field()->hasAllGreenFinished());
    wait(0.6);  // 40 frames of 0.05 s
    EXPECT_TRUE(field()->hasAllGreenFinished());
    EXPECT_FALSE(home()->isPausingNow());
    EXPECT_EQ(getSceneManager()->getFadeLayer()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(field()->getAllGreenSprite()->getScale(), 1.0f);
    EXPECT_EQ(music(), "main_bgm.mp3");
    EXPECT_EQ(enemy(), nullptr);
}

TEST_F(HomeLayerTest, TapsInTheSecondOfTheEnemysComingAndTheNextAreIgnored) {
    getGameManager()->addHeroNum(1000);
    startHome();
    wait(0.5);  // the visit begins in the middle of a second
    bringEnemy();
    const int32_t appeared = enemy()->getAppearDate();
    EXPECT_EQ(appeared, now());
    int taps = 0;
    // The rule compares whole seconds, not elapsed time: an enemy that appears at second 10
    // ignores taps through all of second 11 and accepts them from 12. The real wait thus depends
    // on where in second 10 it came.
    while (now() <= appeared + 1) {
        tapEnemy();
        ASSERT_FALSE(enemy()->isKilled()) << "at " << now() - appeared << " s";
        ++taps;
        frames(1);
    }
    // At 60 frames a second, more than 60 ignored taps prove that the refusal lasted longer than
    // one second. It also rules out a loop that ended early.
    EXPECT_GT(taps, 60);
    tapEnemy();
    EXPECT_TRUE(enemy()->isKilled()) << "the first frame of the second whole second after";
}

TEST_F(HomeLayerTest, ADrivenOffEnemySpinsOutTowardTheSideItIsNotOn) {
    struct Case {
        float x;
        float direction;  // +1: to the upper right, clockwise
    };
    getGameManager()->addHeroNum(1000);
    startHome();
    // The side is decided at x = 320: 319 still counts as left and flies right, while 320 itself
    // flies left.
    for (const Case& c : {Case{200, 1}, Case{319, 1}, Case{320, -1}, Case{450, -1}}) {
        // Ends the previous round's visit in the simulation, so that a new enemy can be brought
        // for each case.
        getGameManager()->clearAppearingEnemyInfo();
        bringEnemy();
        wait(2.5);
        engine::Sprite* s = enemy()->getTopNode();
        // Without this the sprite's own movement would carry on and shift it away from the
        // position the case sets.
        s->stopAllActions();
        s->setFlippedX(false);
        s->setPosition(Vec2(c.x, 100));  // the middle of its box, with its anchor at its feet
        const Vec2 from = s->getPosition();
        // The sprite leaves the field when its exit ends, and its position is still read after the
        // wait.
        s->retain();
        tapEnemy();
        ASSERT_TRUE(enemy()->isKilled()) << c.x;
        wait(0.1 + 0.6 + 1.0 / 60);
        EXPECT_NEAR(s->getPositionX() - from.x, c.direction * 960, 0.5) << c.x;
        EXPECT_NEAR(s->getPositionY() - from.y, 672, 0.5) << c.x;
        EXPECT_FLOAT_EQ(s->getRotation(), c.direction * 360) << c.x;
        s->release();
        wait(3.5);  // the fade, and the all-green effect of this tap
        ASSERT_EQ(enemy(), nullptr);
    }
}

TEST_F(HomeLayerTest, ATapOnAnEnemyTheSimulationNoLongerHasPaysNothingAndCelebratesNothing) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(1000);
    startHome();
    bringEnemy();
    wait(2.5);
    // Only the simulation forgets the visit; the sprite stays on the field and still takes
    // touches. The reward, the kill count, the pause and the celebration must all follow the
    // simulation's answer, not the sprite's.
    gm->clearAppearingEnemyInfo();  // the visit is over as far as the rules go
    const uint64_t before = gm->getCurrentHeroNum();
    tapEnemy();
    ASSERT_TRUE(enemy()->isKilled()) << "the sprite still reacts";
    EXPECT_EQ(gm->getCurrentHeroNum(), before);
    EXPECT_EQ(gm->getTotalKillEnemyCount(), 0);
    EXPECT_FALSE(home()->isPausingNow());
    wait(1.0);
    EXPECT_EQ(effectCount("se_all_green.mp3"), 0);
    EXPECT_EQ(getSceneManager()->getFadeLayer()->getOpacity(), 0);
}

TEST_F(HomeLayerTest, TapsAreIgnoredWhileTheFieldIsPausedOrTheEnemyIsLeaving) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(1000);
    startHome();
    bringEnemy();
    wait(2.5);
    home()->pauseAll();
    tapEnemy();
    EXPECT_FALSE(enemy()->isKilled());
    home()->resumeAll();
    // Sent away: during its fade the enemy is no longer there to be driven off.
    ASSERT_TRUE(gm->disappearEnemy());
    ASSERT_NE(enemy(), nullptr);
    EXPECT_TRUE(enemy()->isLeaving());
    tapEnemy();
    EXPECT_FALSE(enemy()->isKilled());
    // Calls the enemy directly, past the touch handling, so the refusal is shown to lie in the
    // enemy itself. The music changes back within 0.6 s, while the sprite needs until 1.2 s to be
    // gone.
    EXPECT_FALSE(enemy()->killed());
    EXPECT_EQ(gm->getTotalKillEnemyCount(), 0);
    EXPECT_EQ(effectCount("se_all_green.mp3"), 0);
    wait(0.6);
    EXPECT_EQ(music(), "main_bgm.mp3");
    wait(0.6);
    EXPECT_EQ(enemy(), nullptr);
}

TEST_F(HomeLayerTest, DuringTheTutorialTheEnemyCannotBeTapped) {
    resetGame(TUTORIAL_STATE_STEP2);
    startHome(false);
    bringEnemy();
    wait(2.5);
    // A paused field ignores taps as well, and 2.5 s have passed since the enemy came. With both
    // of those causes ruled out, the refusal can be put down to the tutorial.
    if (home()->isPausingNow())
        home()->resumeAll();
    tapEnemy();
    EXPECT_FALSE(enemy()->isKilled());
}

TEST_F(HomeLayerTest, AKilledEnemyNeitherStrikesNorSounds) {
    getGameManager()->addHeroNum(1000);
    startHome();
    bringEnemy();
    wait(2.5);
    tapEnemy();
    ASSERT_TRUE(enemy()->isKilled());
    // Read after the tap so that the reward is already included; any later change would come from
    // a blow.
    const uint64_t held = getGameManager()->getCurrentHeroNum();
    EXPECT_FALSE(enemy()->attackTo(Vec2(100, 100)));
    // Longer than the latest attack sound tested below, 1.2 s, so a strike already under way would
    // have been heard by now.
    wait(1.5);
    EXPECT_EQ(getGameManager()->getCurrentHeroNum(), held);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(effectCount("se_enemy_attack_" + std::to_string(n) + ".mp3"), 0);
}

TEST_F(HomeLayerTest, EachKindPlaysItsAttackSoundAfterItsOwnDelay) {
    struct Case {
        EnemyType type;
        int tenths;
    };
    getGameManager()->addHeroNum(1000);
    startHome();
    for (const Case& c : {Case{ENEMY_TYPE_4, 3}, Case{ENEMY_TYPE_1, 12}, Case{ENEMY_TYPE_0, 8}}) {
        field()->appearEnemy(c.type);
        wait(1.0);
        const std::string sound = "se_enemy_attack_" + std::to_string(static_cast<int>(c.type) + 1) + ".mp3";
        const int before = effectCount(sound);
        field()->enemyTryAttack();
        // A tenth of a second is 6 frames. For a delay of 3 tenths, or 18 frames, the sound must
        // be absent after 16 and present after 19. The count is compared with its earlier value
        // because effects add up over the whole test.
        frames(c.tenths * 6 - 2);
        EXPECT_EQ(effectCount(sound), before) << sound;
        frames(3);
        EXPECT_EQ(effectCount(sound), before + 1) << sound;
        enemy()->disappear();
        wait(1.1);
    }
    EXPECT_EQ(EnemyObject::getAttackSoundDelay(ENEMY_TYPE_5), 7);
}

TEST_F(HomeLayerTest, FeverSendsARunnerFromTheAppearPositionEveryTenthOfASecond) {
    startHome();
    field()->startFeverEffects();
    EXPECT_TRUE(field()->getFeverFilter()->isVisible());
    const int passing = countTag(HomeLayer::kPassingTag);
    frames(7);  // just past the first tenth of a second
    ASSERT_EQ(countTag(HomeLayer::kPassingTag), passing + 1);
    engine::Node* runner = field()->getHeroNode()->getChildByTag(HomeLayer::kPassingTag);
    // A dash covers 840 points in 2 s, or 7 points a frame. The runner may therefore be at most
    // one frame away from its start when it is first seen.
    EXPECT_LE(runner->getPosition().distance(HomeLayer::getHeroAppearPos()), 840.0f / 2 / 60 + 0.01f)
        << "starts from the hero appear position";
    EXPECT_GE(runner->getPositionY(), HomeLayer::getHeroAppearPos().y) << "and heads upward";
    // Completes one second since the fever began. Depending on how the tenths fall on frames, the
    // tenth runner may or may not have left yet, so 9 and 10 are both accepted.
    wait(1.0 - 7.0 / 60);
    const int runners = countTag(HomeLayer::kPassingTag) - passing;
    EXPECT_GE(runners, 9);
    EXPECT_LE(runners, 10);
    field()->endFeverEffects();
    EXPECT_FALSE(field()->getFeverFilter()->isVisible());
    const int after = countTag(HomeLayer::kPassingTag);
    // The oldest runner is at most 1.5 s old at the end of this wait, still within its 2 s dash.
    // None can have faded out, so an equal count means that no new one was sent.
    wait(0.5);
    EXPECT_EQ(countTag(HomeLayer::kPassingTag), after);
}

TEST_F(HomeLayerTest, ABoostSendsTheEnemyAwayAndTheFeverMusicStays) {
    getGameManager()->addHeroNum(1000);
    startHome();
    bringEnemy();
    wait(1.0);
    home()->startShareBoostCallback();
    // Sending the enemy away may remove it at once or leave it fading, and both are accepted. What
    // matters follows a second later: its departure, which otherwise brings back the main music,
    // must not replace the fever music.
    EXPECT_TRUE(enemy() == nullptr || enemy()->isLeaving());
    wait(1.0);
    EXPECT_EQ(music(), "fever_bgm.mp3");
    EXPECT_TRUE(field()->isFeverOn());
}

TEST_F(HomeLayerTest, ShowingTheTabJumpsToTheTopAndPausingStopsTheGenerator) {
    startHome();
    engine::ScrollView* view = field()->getScrollView();
    // Moves the view off its starting place so that the jump to the top can be seen. The jump
    // happens when the tab becomes visible again, so the field has to be hidden first.
    view->setContentOffset(Vec2(0, -100));
    field()->setVisible(false);
    field()->setVisible(true);
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->minContainerOffset().y);
    field()->pauseLayer();
    EXPECT_FALSE(field()->getGeneratorMenu()->isEnabled());
    EXPECT_FALSE(stage(0)->getDialogButtonMenu()->isEnabled());
    EXPECT_FALSE(view->isTouchEnabled());
    field()->resumeLayer();
    EXPECT_TRUE(field()->getGeneratorMenu()->isEnabled());
    EXPECT_TRUE(stage(9)->getDialogButtonMenu()->isEnabled());
}

TEST_F(HomeLayerTest, ARareCounterAtItsLargestStaysThereOnTheNextFind) {
    GameManager* gm = getGameManager();
    gm->addHeroNum(10'000);
    ASSERT_TRUE(gm->buyNextStageItem(0));
    gm->rareCharaGotCount[0] = INT32_MAX;  // as a save may hand it over
    startHome();
    std::vector<HeroObject*> rare = rareHeroes(1);
    ASSERT_EQ(rare.size(), 1u);
    frames(1);
    // Adding one to INT32_MAX would overflow, so the counter has to stay at its limit. As it was
    // not zero before, the find counts as a repeat and opens no dialog.
    rareButton(rare[0])->activate();
    EXPECT_EQ(gm->rareCharaGotCount[0], INT32_MAX);
    EXPECT_FALSE(dialog()->isOpen()) << "not a first find";
}

TEST_F(HomeLayerTest, FloatingCountsNearTwoToTheSixtyFourStayNarrowerThanTheScreen) {
    startHome();
    bringEnemy();
    HomeLayer* f = field();
    // UINT64_MAX has 20 digits, or 27 characters with its separators and sign. It is the longest
    // text these labels can be given, so any smaller count fits as well.
    f->showTapAddHeroNumLabel(UINT64_MAX, true);
    f->showKilledHeroNumLabel(UINT64_MAX);
    f->showEnemyKillBonusHeroNumLabel(UINT64_MAX);
    const std::string most = "18,446,744,073,709,551,615";
    std::vector<engine::Label*> labels = floatingLabels("+" + most);
    for (engine::Label* l : floatingLabels("-" + most))
        labels.push_back(l);
    ASSERT_EQ(labels.size(), 3u);
    for (engine::Label* l : labels) {
        EXPECT_LE(l->getContentSize().width, 600.0f) << l->getString() << " at " << l->getFontSize();
        if (l->getFontSize() >= 48) {  // the emphasised tap and the bonus, not the 36-point loss
            // getFontSize() keeps the size that was asked for, while the style holds the size
            // really drawn. The large labels must be drawn smaller than asked to stay within 600
            // points; no shrinking is required of the 36-point one.
            EXPECT_LT(l->getStyle().size, l->getFontSize()) << l->getString();
        }
    }
}

}  // namespace
