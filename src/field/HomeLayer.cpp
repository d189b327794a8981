/*
 * Builds the home tab and keeps its field alive: a scroll view with ten stage strips below the
 * home background, which carries the generator, the heroes and the visiting enemy. update launches
 * fever runners, refills the crowd and refreshes scale and drawing order. Taps and enemy events go
 * to GameManager or the TabContext, and the counts they return become floating labels. A kill
 * passes through a pause to the all-green effect, whose last step resumes the game. initLayer has
 * to succeed first, since the hero and enemy methods use the nodes it builds.
 */
#include "field/HomeLayer.h"

#include <algorithm>
#include <string>

#include "bridge/Native.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "field/EnemyObject.h"
#include "field/HeroObject.h"
#include "field/StageLayer.h"
#include "game/CountMath.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"
#include "tabs/TabContext.h"
#include "toolkit/DesignSize.h"
#include "toolkit/Format.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/SceneManager.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kStageViewHeight = 196;
constexpr float kFeverInterval = 0.1f;
// On the background this lies above the generator menu at 13 and the hero node at 14, so heroes do
// not cover the numbers.
constexpr int kFloatingLabelZ = 17;
const Vec2 kMiddle{0.5f, 0.5f};
// Where the generator button sits in its menu, by generator count.
constexpr std::array<Vec2, 5> kGeneratorPositions{Vec2(0, 50), Vec2(0, 50), Vec2(0, 50), Vec2(0, 50),
                                                  Vec2(0, 50)};

// The label stays on its parent until an action removes it, so each caller has to run one that
// ends in RemoveSelf.
engine::Label* floatingLabel(Node* parent, const std::string& text, float size, const engine::Color3B& color,
                             const Vec2& pos, bool shadow) {
    engine::Label* label =
        createLabel(parent, text, size, engine::TextHAlignment::CENTER, kFloatingLabelZ, kMiddle, pos);
    label->setColor(color);
    // A count near 2^64 at 60 points is wider than the screen.
    label->setShrinkToWidth(600);
    if (shadow)
        label->enableShadow(engine::Color4B(0, 0, 0, 255), Vec2(2, -2), 0);
    return label;
}

// A sign and the count with its commas. Appending (rather than "+" + text) also keeps GCC 12's
// false -Wrestrict alarm about std::string's operator+ out of optimised builds.
std::string signedCount(const char* sign, uint64_t n) {
    // For example "+" and 1234567 give "+1,234,567".
    std::string text(sign);
    text += getCommaStringFromNumber(static_cast<unsigned long long>(n));
    return text;
}

// RemoveSelf matters: after the fade alone, the invisible label would stay in the tree, one more
// for each tap.
engine::Sequence* riseAndVanish(float seconds, float rise) {
    return engine::Sequence::create(engine::Spawn::create(engine::FadeOut::create(seconds),
                                                          engine::MoveBy::create(seconds, Vec2(0, rise))),
                                    engine::RemoveSelf::create());
}

}  // namespace

HomeLayer* HomeLayer::create() {
    auto* layer = new HomeLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

HomeLayer::~HomeLayer() {
    // The enemy holds a reference to itself and would outlive this layer. Its context is cut
    // before fin(), so that it does not call back into a layer that is being destroyed.
    if (EnemyObject* enemy = enemy_) {
        enemy_ = nullptr;
        enemy->setContext(nullptr);
        enemy->fin();
    }
}

bool HomeLayer::initLayer(TabContext* scene, const engine::Rect& rect) {
    if (!BaseLayer::initLayer(scene, rect))
        return false;
    GameManager* gm = getGameManager();

    container_ = Node::create();
    float y = 0;
    // Builds from the bottom up: stage 9 sits at y 0 and stage 0 directly below the background.
    // The stage with the higher index has the higher z, so a strip is drawn over the one above it.
    for (int i = 9; i >= 0; --i) {
        StageLayer* stage = StageLayer::create();
        if (stage == nullptr ||
            !stage->initStageLayer(scene, engine::Rect(0, y, kDesignWidth, kStageViewHeight), i))
            return false;
        container_->addChild(stage, i + 1);
        stageLayers_[static_cast<size_t>(i)] = stage;
        // Uses the height the stage reports, so the strips join without gaps even if it differs
        // from the height passed in.
        y += stage->getContentSize().height;
    }

    const int count = gm->getCurrentGeneratorCount();
    homeBg_ = createSprite(container_, getResourceHomeBgName(count), 12, Vec2(0, 0), Vec2(0, y));
    const engine::Size bs = homeBg_->getContentSize();
    y += bs.height;

    generatorButton_ = createMenuItemImage(
        "generator_sized_" + std::to_string(count + 1) + ".png",
        [this](Node* s) { generatorButtonCallback(s); }, kMiddle, Vec2(0, 0));
    generatorMenu_ = createMenu(homeBg_, generatorButton_, nullptr, nullptr, 13, kMiddle,
                                Vec2(bs.width * 0.5f, bs.height * 0.6f));
    drawUpdateGenerator();

    // Needs homeBg_, because the hero node becomes its child.
    initHeros();

    // This filter and the all-green sprite are children of the layer and not of the container, so
    // they stay in place while the field scrolls.
    feverFilter_ = createSprite(this, "fever_bg_filter.png", 18, Vec2(0, 0), Vec2(0, 0));
    feverFilter_->setVisible(false);
    allGreenSprite_ = createSprite(this, "transparent.png", 19, Vec2(0.5f, 1),
                                   Vec2(rect.size.width * 0.5f, rect.size.height));
    allGreenFinished_ = false;

    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(Vec2(0, 0));
    // y is now the full height of the strips and the background. It has to be set before the
    // scroll view is built on the container and scrolled to its top.
    container_->setContentSize(engine::Size(kDesignWidth, y));

    scrollView_ = engine::ScrollView::create(getContentSize(), container_);
    scrollView_->setDirection(engine::ScrollView::Direction::VERTICAL);
    scrollView_->setAnchorPoint(Vec2(0, 0));
    scrollView_->setPosition(Vec2(0, 0));
    scrollView_->scrollToTop(false);
    scrollView_->setBounceable(true);
    addChild(scrollView_, 0);

    enemy_ = nullptr;
    feverOn_ = false;
    feverTimer_ = 0;
    pausing_ = false;
    return true;
}

StageLayer* HomeLayer::getStageLayer(int index) const {
    if (index < 0 || index >= static_cast<int>(stageLayers_.size()))
        return nullptr;
    return stageLayers_[static_cast<size_t>(index)];
}

// --- Drawing -----------------------------------------------------------------------------------

void HomeLayer::drawUpdate() {
    drawUpdateBg();
    drawUpdateGenerator();
    for (StageLayer* stage : stageLayers_) {
        if (stage != nullptr)
            stage->drawUpdate();
    }
}

void HomeLayer::drawUpdateBg() {
    if (homeBg_ != nullptr)
        homeBg_->setTexture(getResourceHomeBgName(getGameManager()->getCurrentGeneratorCount() + 1));
}

void HomeLayer::drawUpdateGenerator() {
    if (generatorButton_ == nullptr)
        return;
    // The table has five entries, so a count of 6 uses index 4 for both the picture and the
    // position.
    const int count = std::clamp(getGameManager()->getCurrentGeneratorCount(), 0,
                                 static_cast<int>(kGeneratorPositions.size()) - 1);
    // If the picture cannot be made, the button keeps the one it has.
    if (engine::Sprite* image = engine::Sprite::create(getResourceGeneratorName(count)))
        generatorButton_->setNormalImage(image);
    generatorButton_->setPosition(kGeneratorPositions[static_cast<size_t>(count)]);
}

// --- Tab ----------------------------------------------------------------------------------------

void HomeLayer::pauseLayer() {
    setTouchable(false);
}

void HomeLayer::resumeLayer() {
    setTouchable(true);
}

void HomeLayer::setTouchable(bool on) {
    setControlsTouchable(scrollView_, {generatorMenu_}, on);
    for (int i = 9; i >= 0; --i) {
        StageLayer* stage = getStageLayer(i);
        if (stage == nullptr)
            continue;
        if (on)
            stage->resumeLayer();
        else
            stage->pauseLayer();
    }
    // Rare hero buttons hang on the moving heroes, outside the controls switched above, so their
    // callback checks this flag itself.
    pausing_ = !on;
}

void HomeLayer::setVisible(bool visible) {
    BaseLayer::setVisible(visible);
    if (visible) {
        // The field is scrolled without animation, so the tab opens at the generator. The check
        // allows for a call before the scroll view exists.
        if (scrollView_ != nullptr)
            scrollView_->scrollToTop(false);
        Native_AdIconShow();
        Native_AdInterstitialShow();
    } else {
        Native_AdIconHide();
    }
}

void HomeLayer::scrollToTop() {
    if (scrollView_ != nullptr)
        scrollView_->scrollToTop(true);
}

// --- Heroes -------------------------------------------------------------------------------------

int HomeLayer::getMaxHeroNumInBg(uint64_t n) {
    // 15 per decade of heroes made, plus the leading digit.
    int k = 0;
    // For 2345 the loop stops at power 1000 with k = 3, and the result is 15 * 3 + 2 = 47, unless
    // the cap is lower. 9 gives 9, 10 gives 16, and 0 gives 0. Dividing n keeps power at or below
    // n, so power cannot overflow even near 2^64.
    uint64_t power = 1;
    while (n / power >= 10) {
        power *= 10;
        ++k;
        if (15 * k >= kMaxCrowd)
            return kMaxCrowd;
    }
    return std::min(15 * k + static_cast<int>(n / power), kMaxCrowd);
}

int HomeLayer::getMaxHeroNumInBg() const {
    return getMaxHeroNumInBg(getGameManager()->getTotalHeroNum());
}

// Counts by tag, so tapped heroes, fever runners and a marked victim are left out. While a victim
// is marked, update may therefore already send a replacement.
int HomeLayer::getCurrentStandingHeroNumInBg() const {
    if (heroNode_ == nullptr)
        return 0;
    const auto& children = heroNode_->getChildren();
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [](const Node* c) { return c->getTag() == kStandingTag; }));
}

// Adds a transparent hero to the hero node; the caller places it and starts its first move. The
// node must exist.
HeroObject* HomeLayer::createHero(HeroType type) {
    HeroObject* hero = HeroObject::create();
    // Other heroes are of the ordinary type 0, so a rare one can come only from a tap on the
    // generator.
    const int chara = type == HeroType::TAPPED ? getGameManager()->getCreateCharaType() : 0;
    hero->initWithCharaType(chara);
    hero->setMoveRect(getHeroRect());
    hero->setWalkDistance(10);
    // The crowd drifts out of the rect too, and update refills it; that keeps heroes coming from
    // the generator.
    hero->setGoOutOfScreen(1);
    hero->setTag(type == HeroType::CROWD ? kStandingTag : kPassingTag);
    heroNode_->addChild(hero);
    // A rare hero carries a see-through button that moves with it. The button's tag holds the
    // chara type, which rareCharaButtonCallback reads back.
    if (chara > 0) {
        engine::MenuItemImage* item = createOneMenu(
            hero, getResourceTransCharaName(), [this](Node* s) { rareCharaButtonCallback(s); }, 0, Vec2(0, 0),
            Vec2(0, 0));
        if (item != nullptr)
            item->setTag(chara);
    }
    return hero;
}

// Fills the field at once with the full crowd at random places, so the tab does not open empty and
// wait for update to send heroes one by one.
void HomeLayer::initHeros() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("chara_and_enemy.plist");
    heroNode_ = Node::create();
    homeBg_->addChild(heroNode_, 14);
    GameManager* gm = getGameManager();
    const engine::Rect r = getHeroRect();
    const int count = getMaxHeroNumInBg();
    for (int i = 0; i < count; ++i) {
        HeroObject* hero = createHero(HeroType::CROWD);
        const float x = static_cast<float>(gm->getFRand(r.getMinX(), r.getMaxX()));
        const float y = static_cast<float>(gm->getFRand(r.getMinY(), r.getMaxY()));
        hero->setPosition(Vec2(x, y));
        // Has to follow setPosition, because the scale depends on y. show() is needed as well: a
        // hero starts transparent and walk() does not fade it in.
        hero->adjustScale();
        hero->show();
        hero->walk();
    }
}

HeroObject* HomeLayer::appearHero(HeroType type) {
    HeroObject* hero = createHero(type);
    hero->setPosition(getHeroAppearPos());
    hero->adjustScale();
    GameManager* gm = getGameManager();
    const float r1 = static_cast<float>(gm->getFRand(-62, 62));
    const float r2 = static_cast<float>(gm->getFRand(-22, 22));
    // The hero lands between x 248 and 372 and between y 154 and 198. The jump also fades it in.
    hero->appearJumpTo(Vec2(310 + r1, 176 + r2));
    return hero;
}

void HomeLayer::update(float dt) {
    if (heroNode_ == nullptr)
        return;
    if (feverOn_) {
        // The rest of the interval is kept: 0.09 plus a frame of 0.03 gives 0.12, so one runner
        // starts and 0.02 is carried over. A call starts at most one runner, so a long frame is
        // caught up over the following ones.
        const float t = feverTimer_ + dt;
        if (t > kFeverInterval) {
            feverTimer_ = t - kFeverInterval;
            HeroObject* runner = createHero(HeroType::RUNNER);
            runner->setPosition(getHeroAppearPos());
            runner->run();
        } else {
            feverTimer_ = t;
        }
    }
    // One hero per call, so a large shortage is filled by a stream of jumps and not by one burst.
    if (getCurrentStandingHeroNumInBg() < getMaxHeroNumInBg())
        appearHero(HeroType::CROWD);
    for (StageLayer* stage : stageLayers_) {
        if (stage != nullptr)
            stage->update(dt);
    }
    // Runs last, so heroes added above already get their scale and drawing order in this call.
    updateHeros(dt);
}

void HomeLayer::updateHeros(float dt) {
    if (heroNode_ == nullptr)
        return;
    // Nothing below changes the tree, so plain pointers are enough; the vector keeps its capacity.
    snapshot_.assign(heroNode_->getChildren().begin(), heroNode_->getChildren().end());
    // The enemy's sprite is not a HeroObject, so it is recognised by its pointer.
    Node* enemySprite = enemy_ != nullptr ? enemy_->getTopNode() : nullptr;
    for (Node* child : snapshot_) {
        if (auto* hero = dynamic_cast<HeroObject*>(child)) {
            // A lower place on the field is nearer and drawn in front: y 50 gives -50, which lies
            // above the -200 of y 200.
            hero->setLocalZOrder(static_cast<int>(-hero->getPositionY()));
            hero->update(dt);
        } else if (child == enemySprite) {
            child->setLocalZOrder(static_cast<int>(-child->getPositionY()));
        }
    }
    // Heroes may leave before the next call, so no pointers to them are kept.
    snapshot_.clear();
}

// --- Buttons ------------------------------------------------------------------------------------

void HomeLayer::generatorButtonCallback(Node*) {
    playEffect("se_cancel.mp3");
    GameManager* gm = getGameManager();
    // Read before the tap, since the tap itself may unlock a generator.
    const int before = gm->getUnlockedGeneratorNum();
    const uint64_t n = gm->tapGenerator();
    // One hero jumps out per tap, whatever number n the label shows.
    appearHero(HeroType::TAPPED);
    showTapAddHeroNumLabel(n, false);
    const int after = gm->getUnlockedGeneratorNum();
    // Going from 2 unlocked to 3 puts the badge on index 2, the newest one.
    if (after > before && getContext() != nullptr)
        getContext()->showNewItemBadgeWithGenerator(after - 1);
}

void HomeLayer::rareCharaButtonCallback(Node* sender) {
    auto* item = dynamic_cast<engine::MenuItem*>(sender);
    if (item == nullptr)
        return;
    // The field's pause holds the game for a tutorial page, the stage opening or the all-green
    // effect, none of which a dialog may interrupt: the discovery dialog's close would resume the
    // game underneath them.
    if (pausing_)
        return;
    const int c = item->getTag();
    GameManager* gm = getGameManager();
    // Types start at 1 and the array at 0, so type 1 is counted in entry 0. Type 0, the ordinary
    // hero, has no entry.
    if (c < 1 || c > static_cast<int>(gm->rareCharaGotCount.size()))
        return;
    int32_t& got = gm->rareCharaGotCount[static_cast<size_t>(c - 1)];
    // The count stops at its limit instead of wrapping to a negative number.
    countmath::incrementSaturating(got);
    // A find is kept at once, like a purchase: a crash before the next save would lose it.
    getSaveManager()->saveAt("a rare hero find");
    if (got != 1)
        return;
    // The close handler captures the context and not the button or the hero, which may be gone by
    // the time OK is pressed.
    if (TabContext* home = getContext()) {
        home->openDialog(
            {.picture = getResourceCharaName(c),
             .title = "レアぽむた発見！",
             .message = "ステータス画面でチェックしてみよう",
             .buttonType = ButtonType::OK},
            [home](Node*) {
                home->closeDialog();
                playEffect("se_ok.mp3");
            },
            nullptr);
    }
    playEffect("se_ok.mp3");
    // The button is inside its own callback: it goes dead and out of sight now and leaves its menu
    // on the next action step, once the callback has returned.
    item->setEnabled(false);
    item->setVisible(false);
    item->runAction(engine::RemoveSelf::create());
}

// --- Enemy --------------------------------------------------------------------------------------

void HomeLayer::appearEnemy(EnemyType type) {
    ::playBgm("enemy_bgm.mp3", true);
    EnemyObject* enemy = EnemyObject::create();
    // Creates the sprite that the lines below fetch with getTopNode().
    enemy->initWithEnemyType(type);
    const engine::Size bs = homeBg_->getContentSize();
    enemy->getTopNode()->setPosition(Vec2(bs.width * 0.5f, bs.height * 0.5f));
    enemy->setMoveRect(getEnemyRect());
    enemy->setWalkDistance(20);
    // Set before appearTo, so the enemy can report to the field from its first moment on it.
    enemy->setContext(this);
    // The sprite alone joins the tree; the enemy object stays alive through its own reference.
    // updateHeros soon replaces the z of 15 with one taken from y.
    heroNode_->addChild(enemy->getTopNode(), 15);
    // One enemy is tracked at a time, so the previous visit should be over before this is called.
    enemy_ = enemy;
    GameManager* gm = getGameManager();
    const engine::Rect r = getEnemyRect();
    const float x = static_cast<float>(gm->getFRand(r.getMinX(), r.getMaxX()));
    const float y = static_cast<float>(gm->getFRand(r.getMinY(), r.getMaxY()));
    enemy->appearTo(Vec2(x, y));
}

void HomeLayer::enemyTryAttack() {
    if (enemy_ == nullptr)
        return;
    // The fallback target when no standing hero is within reach: the enemy then strikes at the
    // place where heroes appear. Either way it stops 50 points to the right of the target.
    Vec2 target = getHeroAppearPos();
    HeroObject* victim = nullptr;
    const engine::Rect reach = getEnemyRect();
    // Takes the first match in child order, not the nearest hero.
    for (Node* child : heroNode_->getChildren()) {
        auto* hero = dynamic_cast<HeroObject*>(child);
        if (hero != nullptr && hero->getTag() == kStandingTag && reach.containsPoint(hero->getPosition())) {
            victim = hero;
            target = hero->getPosition();
            // The mark lets enemyAttackdCallback find the victim when the blow lands 0.2 seconds
            // later. No pointer is kept, because the hero may leave the field before then.
            hero->setTag(kTargetTag);
            break;
        }
    }
    // A leaving or beaten enemy does not strike: its victim goes back to the crowd.
    if (!enemy_->attackTo(target + Vec2(50, 0)) && victim != nullptr)
        victim->setTag(kStandingTag);
}

void HomeLayer::enemyAttackdCallback() {
    // There may be no victim: the enemy struck the empty place, or the marked hero left first. The
    // loss is still reported and shown.
    if (Node* victim = heroNode_->getChildByTag(kTargetTag))
        victim->removeFromParentAndCleanup(true);
    // The context decides the loss, which can differ from the one hero removed from view.
    const uint64_t n = getContext() != nullptr ? getContext()->enemyAttackdCallback() : 0;
    showKilledHeroNumLabel(n);
}

void HomeLayer::enemyKillCallback() {
    TabContext* home = getContext();
    if (home == nullptr)
        return;
    const uint64_t bonus = home->enemyKillCallback();
    // Every drive-off pays at least one hero: nothing paid means the simulation had no enemy to
    // drive off, and there is nothing to celebrate.
    if (bonus == 0)
        return;
    // Pauses at once, so the half second before the effect does not let the game run on.
    home->pauseAll();
    delayedExecution(this, 0.5f, [this, bonus] { showAllGreenEffects(bonus); });
}

void HomeLayer::disappearEnemy() {
    // enemy_ stays set during the fade and is cleared by enemyObjectWillReleaseCallback. Until
    // then attackTo refuses, so a call to enemyTryAttack does no harm.
    if (enemy_ != nullptr)
        enemy_->disappear();
    // The music that fits the state then: the boost that sent the enemy away has its own.
    delayedExecution(this, 0.5f, [this] {
        if (TabContext* home = getContext())
            home->playBgm();
    });
}

void HomeLayer::enemyObjectWillReleaseCallback(EnemyObject* enemy) {
    // A late notice from an earlier enemy must not clear the pointer to the current one.
    if (enemy != enemy_)
        return;
    enemy_ = nullptr;
    // A victim whose blow never landed rejoins the crowd.
    if (heroNode_ != nullptr) {
        for (Node* child : heroNode_->getChildren()) {
            if (child->getTag() == kTargetTag)
                child->setTag(kStandingTag);
        }
    }
}

// --- Floating numbers and effects ---------------------------------------------------------------

Node* HomeLayer::floatingLabelParent() const {
    // On the background, the numbers scroll along with the field.
    return homeBg_;
}

// Goes through world space because the sprite and the label have different parents. The caller
// must have checked that enemy_ and its sprite are not null.
Vec2 HomeLayer::enemyCentreOnBackground() const {
    engine::Sprite* sprite = enemy_->getTopNode();
    const engine::Size es = sprite->getContentSize();
    return homeBg_->convertToNodeSpace(sprite->convertToWorldSpace(Vec2(es.width * 0.5f, es.height * 0.5f)));
}

void HomeLayer::showTapAddHeroNumLabel(uint64_t n, bool emphasised) {
    if (generatorButton_ == nullptr)
        return;
    Vec2 pos = convertNodeCenterPosToAnotherNodeSpace(generatorButton_, homeBg_);
    // A small random shift keeps the numbers of quick taps from lying exactly on top of each
    // other.
    pos.x += static_cast<float>(getGameManager()->getIntRand(-5, 5));
    pos.y -= generatorButton_->getContentSize().height * 0.5f;
    engine::Label* label =
        floatingLabel(floatingLabelParent(), signedCount("+", n), emphasised ? 48 : 36,
                      emphasised ? engine::Color3B::yellow() : engine::Color3B::white(), pos, true);
    label->runAction(riseAndVanish(1.0f, 80));
}

void HomeLayer::showKilledHeroNumLabel(uint64_t n) {
    // The label needs the enemy's place, so nothing is shown once the enemy has gone.
    if (enemy_ == nullptr || enemy_->getTopNode() == nullptr)
        return;
    engine::Label* label = floatingLabel(floatingLabelParent(), signedCount("-", n), 36,
                                         engine::Color3B::red(), enemyCentreOnBackground(), true);
    label->runAction(riseAndVanish(1.0f, 80));
}

void HomeLayer::showEnemyKillBonusHeroNumLabel(uint64_t n) {
    // The beaten enemy is normally still here: its flight and fade last 0.1 + 0.6 + 1.0 = 1.7
    // seconds, and the effect starts 0.5 seconds after the kill.
    if (enemy_ == nullptr || enemy_->getTopNode() == nullptr)
        return;
    engine::Label* label = floatingLabel(floatingLabelParent(), signedCount("+", n), 60,
                                         engine::Color3B::white(), enemyCentreOnBackground(), false);
    // Replaces the enemy's centre with a fixed place on the background. The label waits there
    // unseen for 1.5 seconds, then rises 40 points as it fades.
    label->setPosition(Vec2(320, 350));
    label->setVisible(false);
    // The same global order as the all-green sprite, which would otherwise cover the number.
    label->setGlobalZOrder(4);
    label->runAction(engine::Sequence::create(
        engine::DelayTime::create(1.5f), engine::Show::create(),
        engine::Spawn::create(engine::FadeOut::create(0.8f), engine::MoveBy::create(0.8f, Vec2(0, 40))),
        engine::RemoveSelf::create()));
}

void HomeLayer::showAllGreenEffects(uint64_t bonus) {
    TabContext* home = getContext();
    // Repeats the pause from enemyKillCallback, so the effect also holds the game if something
    // resumed it in between.
    if (home != nullptr)
        home->pauseAll();
    getSceneManager()->fadeOn(engine::Color3B::black(), 127);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("all_green.plist");
    engine::Animation* animation = engine::Animation::create();
    // Takes frames numbered from 1 until one is missing. At 0.05 seconds each, 40 frames would
    // last two seconds.
    for (int k = 1; animation->addSpriteFrameWithName("all_green_" + std::to_string(k) + ".png"); ++k) {
    }
    animation->setDelayPerUnit(0.05f);

    setGlobalZRecursive(allGreenSprite_, 4);
    // The last callback undoes the set-up: it resumes the game, lifts the dark fade, resets the
    // scale and brings the music back. If this sequence were stopped early, the game would stay
    // paused and dark.
    allGreenSprite_->runAction(engine::Sequence::create(
        engine::CallFunc::create([this, bonus] {
            allGreenSprite_->setScale(2.0f);
            showEnemyKillBonusHeroNumLabel(bonus);
        }),
        engine::Animate::create(animation), engine::CallFunc::create([this] {
            if (TabContext* scene = getContext())
                scene->resumeAll();
            getSceneManager()->fadeOff();
            allGreenSprite_->setScale(1.0f);
            // Swapped before the frames are removed, so the sprite lets go of the last picture of
            // the effect and shows nothing.
            allGreenSprite_->setTexture(getResourceTransCharaName());
            engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("all_green.plist");
            ::playBgm("main_bgm.mp3", true);
            allGreenFinished_ = true;
        })));
    // Silences the enemy's music for the length of the effect; the last callback above starts the
    // main music.
    stopBgm();
    playEffect("se_all_green.mp3");
}

void HomeLayer::startFeverEffects() {
    if (feverFilter_ != nullptr)
        feverFilter_->setVisible(true);
    // update starts runners while this is set. The timer is not reset, so the first runner may
    // come sooner than a full interval.
    feverOn_ = true;
}

void HomeLayer::endFeverEffects() {
    if (feverFilter_ != nullptr)
        feverFilter_->setVisible(false);
    // Stops new runners; those already on the field finish their run and fade out.
    feverOn_ = false;
}
