/*
 * Runs one enemy visit as a chain of timed actions on the sprite. initWithEnemyType has to come
 * before the first move, because it builds the sprite, animations and listener that the moves use.
 * appearTo starts the chain, and a walk or an attack that runs to its end goes through
 * procNextAction into another walk. A tap leads from onTouchBegan to killed, then disappear and
 * fin, while a dismissal enters at disappear. killed_, leaving_ and a null sprite_ are the shared
 * state that stops later moves.
 */
#include "field/EnemyObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Actions.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "field/EnemyContext.h"
#include "game/GameManager.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"

using engine::Vec2;

namespace {

// Indexed by the numeric value of the type. Value 1 gives 12, which attackTo turns into 12 * 0.1 =
// 1.2 seconds.
constexpr std::array<int, 6> kAttackSoundDelay{8, 12, 8, 8, 3, 7};

// Loads pictures numbered from 1 until a name is not found, so a gap ends the animation: with 1, 2
// and 4 present it has two frames. The caller owns the reference taken here and must release it.
engine::Animation* buildAnimation(const std::string& prefix, float delay) {
    engine::Animation* animation = engine::Animation::create();
    for (int k = 1; animation->addSpriteFrameWithName(prefix + std::to_string(k) + ".png"); ++k) {
    }
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(true);
    animation->retain();
    return animation;
}

}  // namespace

EnemyObject* EnemyObject::create() {
    auto* enemy = new EnemyObject();
    if (!enemy->init()) {
        delete enemy;
        return nullptr;
    }
    enemy->autorelease();
    return enemy;
}

bool EnemyObject::init() {
    // Fails before the retain below, so create() can delete an object that does not yet hold
    // itself.
    if (!Layer::init())
        return false;
    retain();  // the self-reference, released by fin()
    appearDate_ = GameManager::getNowDate();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("chara_and_enemy.plist");
    return true;
}

EnemyObject::~EnemyObject() {
    // Comes first because removing the listener needs the sprite. After fin() both pointers are
    // null and these steps do nothing.
    removeTouchListener();
    if (sprite_ != nullptr)
        sprite_->release();
    if (walkAnimation_ != nullptr)
        walkAnimation_->release();
    if (attackAnimation_ != nullptr)
        attackAnimation_->release();
}

int EnemyObject::getAttackSoundDelay(EnemyType type) {
    if (type < 0 || static_cast<size_t>(type) >= kAttackSoundDelay.size())
        return 0;
    return kAttackSoundDelay[static_cast<size_t>(type)];
}

// Picture numbers start at 1: type value 0 with "_stand.png" gives "enemy_1_stand.png".
std::string EnemyObject::frameName(const std::string& part) const {
    return "enemy_" + std::to_string(static_cast<int>(enemyType_) + 1) + part;
}

// Call it once per object and before any move. The sprite, animations and listener each take one
// reference here, which fin() or the destructor gives back once.
bool EnemyObject::initWithEnemyType(EnemyType type) {
    enemyType_ = type;
    killed_ = false;
    sprite_ = engine::Sprite::createWithSpriteFrameName(frameName("_stand.png"));
    if (sprite_ == nullptr)
        sprite_ = engine::Sprite::create();  // a missing picture must not lose the visit
    sprite_->retain();
    sprite_->setName(frameName("_stand.png"));
    // The position is the middle of the feet, so y is the enemy's place on the ground; the field
    // sorts its drawing order by it.
    sprite_->setAnchorPoint(Vec2(0.5f, 0));
    walkAnimation_ = buildAnimation(frameName("_walk_"), 0.2f);
    attackAnimation_ = buildAnimation(frameName("_attack_"), 0.1f);
    // The lambda holds a bare pointer to this object, so the listener has to be gone before the
    // object is. disappear(), fin() and the destructor each see to that.
    touchListener_ = createSingleTouchListener(
        sprite_, [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); }, nullptr,
        nullptr, nullptr, false, 0);
    touchListener_->retain();
    sprite_->setOpacity(0);
    return true;
}

bool EnemyObject::appearTo(const Vec2& position) {
    if (killed_ || leaving_ || sprite_ == nullptr)
        return false;
    sprite_->setPosition(position);
    // Twice the random draw, where walk() waits once the draw: 0.5 gives one second here.
    const float wait = static_cast<float>(2 * getGameManager()->getRand());
    sprite_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeTo::create(1.0f, 255), engine::MoveTo::create(1.0f, position)),
        engine::DelayTime::create(wait), engine::CallFunc::create([this] { procNextAction(); })));
    return true;
}

// Steps walkDistance_ in a random direction. The target is clamped to the rect, so near an edge
// the step is shorter but still takes one second: from x 590 with a right edge at 600, a step of
// 20 to the right ends at 600.
bool EnemyObject::walk() {
    if (killed_ || leaving_ || sprite_ == nullptr)
        return false;
    const Vec2 p = sprite_->getPosition();
    const float a = static_cast<float>(getGameManager()->getRand() * 2 * std::numbers::pi);
    Vec2 t(p.x + walkDistance_ * std::cos(a), p.y + walkDistance_ * std::sin(a));
    sprite_->setFlippedX(p.x > t.x);  // faces the step it wanted, before the rect cuts it short
    t.x = std::clamp(t.x, moveRect_.getMinX(), moveRect_.getMaxX());
    t.y = std::clamp(t.y, moveRect_.getMinY(), moveRect_.getMaxY());
    const float wait = static_cast<float>(getGameManager()->getRand());
    sprite_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::Animate::create(walkAnimation_), engine::MoveTo::create(1.0f, t)),
        engine::DelayTime::create(wait), engine::CallFunc::create([this] { procNextAction(); })));
    return true;
}

void EnemyObject::procNextAction() {
    walk();
}

// Breaks off whatever move is running. A false result means that nothing was started, and the
// field then returns its chosen victim to the crowd.
bool EnemyObject::attackTo(const Vec2& position) {
    if (killed_ || leaving_ || sprite_ == nullptr)
        return false;
    // Also drops the procNextAction still waiting in the old sequence; otherwise two chains would
    // move the sprite at once.
    sprite_->stopAllActions();
    // A walk cut short may leave a walking picture, and the attack animation restores the picture
    // it began with.
    sprite_->setSpriteFrame(frameName("_stand.png"));
    sprite_->setFlippedX(sprite_->getPositionX() > position.x);
    sprite_->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.2f, position), engine::CallFunc::create([this] {
            if (context_ != nullptr)
                context_->enemyAttackdCallback();
            // The callback may have ended the visit through fin(), which sets sprite_ to null.
            if (sprite_ != nullptr)
                sprite_->setFlippedX(false);
        }),
        engine::Animate::create(attackAnimation_), engine::CallFunc::create([this] { procNextAction(); })));
    const std::string sound = "se_enemy_attack_" + std::to_string(static_cast<int>(enemyType_) + 1) + ".mp3";
    // A sequence of its own, so the delay counts from the start of the attack and not from the
    // blow. Being on the sprite, it is dropped with the other actions when the enemy is beaten or
    // sent away.
    sprite_->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(getAttackSoundDelay(enemyType_)) * 0.1f),
        engine::CallFunc::create([sound] { playEffect(sound); })));
    return true;
}

bool EnemyObject::onTouchBegan(engine::Touch* touch) {
    if (sprite_ == nullptr || killed_ || leaving_)
        return false;
    if (getGameManager()->getTutorialState() < TUTORIAL_STATE_STEP3)
        return false;
    if (context_ != nullptr && context_->isPausingLayer())
        return false;
    if (!isTouchInside(sprite_, touch))
        return false;
    // With an appear date of 100, taps at 100 and 101 are refused and 102 is the first that
    // counts.
    if (!(GameManager::getNowDate() > appearDate_ + 1))
        return false;
    killed();
    return true;
}

bool EnemyObject::killed() {
    if (killed_ || leaving_ || sprite_ == nullptr)
        return false;
    engine::RefGuard keep(this);  // the kill callback may end the visit around us
    sprite_->stopAllActions();
    // Set before the callback, so a nested call to killed() or a move returns false.
    killed_ = true;
    if (context_ != nullptr)
        context_->enemyKillCallback();
    playEffect("se_enemy_tap.mp3");
    if (sprite_ == nullptr)
        return true;

    const engine::Rect box = sprite_->getBoundingBox();
    const Vec2 middle(box.getMidX(), box.getMidY());
    engine::RefPtr<engine::Sprite> effect;
    if (engine::Node* parent = sprite_->getParent()) {
        effect =
            createSprite(parent, "chara_attack.png", sprite_->getLocalZOrder(), Vec2(0.5f, 0.5f), middle);
        effect->setScale(0.5f);
        effect->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.0f),
                                                   engine::DelayTime::create(0.8f),
                                                   engine::FadeOut::create(0.2f)));
    }
    // The enemy flies toward the farther side: from x 200 it moves by +960 and turns +360, from x
    // 400 by -960 and -360.
    const float d = middle.x < 320 ? 1.0f : -1.0f;
    sprite_->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f),
        engine::Spawn::create(engine::MoveBy::create(0.6f, Vec2(d * 960, 672)),
                              engine::RotateBy::create(0.6f, d * 360)),  // clockwise when flying right
        engine::CallFunc::create([this, effect] {
            disappear();
            if (effect)
                effect->removeFromParentAndCleanup(true);
        })));
    return true;
}

// Calling it again while fading replaces the old sequence, so fin() is still reached once.
bool EnemyObject::disappear() {
    if (sprite_ == nullptr)
        return true;
    // From here on the enemy is leaving: a tap on it during the fade is not a kill.
    leaving_ = true;
    removeTouchListener();
    sprite_->stopAllActions();
    sprite_->runAction(engine::Sequence::create(engine::FadeTo::create(1.0f, 0),
                                                engine::CallFunc::create([this] { fin(); })));
    return true;
}

void EnemyObject::fin() {
    if (sprite_ == nullptr)
        return;
    // The release at the end may drop the last reference; the guard keeps the object alive until
    // this function returns.
    engine::RefGuard keep(this);
    sprite_->stopAllActions();
    removeTouchListener();
    // Told while sprite_ is still set, so the host can still reach the sprite.
    if (context_ != nullptr)
        context_->enemyObjectWillReleaseCallback(this);
    engine::Sprite* sprite = sprite_;
    // Cleared before the removal, so a nested fin() returns at once and the self-reference is
    // released a single time.
    sprite_ = nullptr;
    sprite->removeFromParentAndCleanup(true);
    sprite->release();
    release();  // the self-reference
}

void EnemyObject::show() {
    if (sprite_ != nullptr)
        sprite_->setOpacity(255);
}

void EnemyObject::hide() {
    if (sprite_ != nullptr)
        sprite_->setOpacity(0);
}

// Clears the pointer, which makes repeated calls harmless. It must run while sprite_ is still set,
// since the listener is destroyed together with that node.
void EnemyObject::removeTouchListener() {
    if (touchListener_ == nullptr)
        return;
    destroySingleTouchListener(touchListener_, sprite_);
    touchListener_->release();
    touchListener_ = nullptr;
}
