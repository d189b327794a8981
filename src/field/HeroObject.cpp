/*
 * Moves a hero by chaining timed sequences and scales it by its height in the move rect. A hero
 * enters through appearTo, appearJumpTo or walk, and each finished step calls procNextAction,
 * which picks another step, a fall or a fade-out from the bounding box. run stays outside that
 * chain and ends in disappear. Set the rect, walk distance and mode before the first move, because
 * a step reads them when it starts.
 */
#include "field/HeroObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/Actions.h"
#include "engine/SpriteFrameCache.h"
#include "game/GameManager.h"

using engine::Vec2;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kStepSeconds = 0.8f;
// Drawn heights at the lower and upper edge of the move rect.
constexpr float kNearHeight = 90;
constexpr float kFarHeight = 55;

}  // namespace

HeroObject* HeroObject::create() {
    auto* hero = new HeroObject();
    if (!hero->init()) {
        delete hero;
        return nullptr;
    }
    hero->autorelease();
    return hero;
}

bool HeroObject::init() {
    if (!Sprite::init())
        return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("chara_and_enemy.plist");
    charaType_ = 0;
    fixedZScale_ = 0;
    moveRect_ = engine::Rect(0, 5, 640, 270);
    walkDistance_ = 10;
    goOutOfScreen_ = false;
    // Drawn even when the mode stays off. Taking this draw out would shift the later numbers of
    // the shared stream.
    outAngle_ = static_cast<float>(getGameManager()->getFRand(-kPi, kPi));
    setOpacity(0);
    return true;
}

bool HeroObject::initWithCharaType(int type) {
    charaType_ = type;
    setSpriteFrame("chara_" + std::to_string(type + 1) + ".png");
    setAnchorPoint(Vec2(0.5f, 0));
    // Needs the picture set above, because the scale is a target height divided by the picture's
    // height.
    adjustScale();
    return true;
}

void HeroObject::setGoOutOfScreen(float flag) {
    goOutOfScreen_ = flag != 0;
    // The range runs from 144 to 396 degrees by way of 270, straight down, and so leaves out the
    // fan from 36 to 144 degrees. Turning the mode off keeps the old angle.
    if (goOutOfScreen_)
        outAngle_ =
            static_cast<float>(getGameManager()->getFRand(0.8 * std::numbers::pi, 2.2 * std::numbers::pi));
}

// Blends the two heights linearly by the y of the feet. In a rect from y 5 to 275, a picture 110
// points tall gets 90 / 110 = 0.82 at the bottom, 72.5 / 110 = 0.66 at y 140 and 55 / 110 = 0.5 at
// the top. Beyond the edges the scale stays at the edge value.
float HeroObject::getScaleOfCharaInBg() const {
    if (fixedZScale_ > 0)
        return fixedZScale_;
    const float h = getContentSize().height;
    const float minY = moveRect_.getMinY();
    const float maxY = moveRect_.getMaxY();
    // A hero without a picture, or a rect without height, keeps its natural size.
    if (h <= 0 || maxY <= minY)
        return 1.0f;
    const float y = std::clamp(getPositionY(), minY, maxY);
    const float t = (y - minY) / (maxY - minY);
    return ((1 - t) * (kNearHeight - kFarHeight) + kFarHeight) / h;
}

// Call it after a change of position, picture or rect. The scale also changes the bounding box
// that procNextAction tests.
void HeroObject::adjustScale() {
    const float s = getScaleOfCharaInBg();
    const auto [fx, fy] = getScaleOfIdling();
    setScale(s * fx, s * fy);
}

void HeroObject::update(float) {
    adjustScale();
}

Vec2 HeroObject::getOffset() const {
    return Vec2(std::cos(outAngle_), std::sin(outAngle_)) * (walkDistance_ * 0.5f);
}

// In go-out-of-screen mode the offset is added to a step of random direction. With a distance of
// 10 the step is then 5 to 15 points long and drifts by 5 toward the out angle on average.
bool HeroObject::walk() {
    const float a = static_cast<float>(getGameManager()->getRand() * 2 * std::numbers::pi);
    Vec2 v(walkDistance_ * std::cos(a), walkDistance_ * std::sin(a));
    if (goOutOfScreen_)
        v = v + getOffset();
    return walkBy(v);
}

// Takes one step of v and then asks procNextAction for the next. In go-out-of-screen mode, with
// the left edge at 0, a hero at x 4 and v.x of -10, the duration is (0 - 4) / -10 = 0.4 and the
// target x is -1 instead of -6.
bool HeroObject::walkBy(const Vec2& v) {
    const Vec2 p = getPosition();
    const float minX = moveRect_.getMinX();
    const float maxX = moveRect_.getMaxX();
    const float minY = moveRect_.getMinY();
    const float maxY = moveRect_.getMaxY();
    Vec2 t = p + v;
    float d = kStepSeconds;
    if (goOutOfScreen_) {
        // The step ends one point past the edge, after the part of it that lies inside.
        if (t.x < minX) {
            d = std::min(d, (minX - p.x) / v.x);
            t.x = std::max(t.x, minX - 1);
        }
        if (t.x > maxX) {
            d = std::min(d, (maxX - p.x) / v.x);
            t.x = std::min(t.x, maxX + 1);
        }
        if (t.y < minY) {
            d = std::min(d, (minY - p.y) / v.y);
            t.y = std::max(t.y, minY - 1);
        }
        // A hero already past an edge gets a fraction below 0 (or none at all): it moves at once.
        if (!(d >= 0))
            d = 0;
    } else {
        // A staying hero keeps its feet inside the rect, though its picture may still stick out at
        // the sides; procNextAction then sends it back.
        t.x = std::clamp(t.x, minX, maxX);
        t.y = std::max(t.y, minY);
    }
    // Applies to both modes: the upper edge is not a way out.
    t.y = std::min(t.y, maxY);

    const float wait = static_cast<float>(getGameManager()->getRand());
    // The wait comes first, so the hero turns just as it sets off.
    runAction(engine::Sequence::create(engine::DelayTime::create(wait), engine::FlipX::create(v.x < 0),
                                       engine::MoveTo::create(d, t),
                                       engine::CallFunc::create([this] { procNextAction(); })));
    return true;
}

// Tests the drawn box, not the feet: a hero 40 points wide counts as over the left edge once its x
// is less than 20 from it. The lower edge is tested first, so a hero past a corner falls instead
// of fading out sideways.
void HeroObject::procNextAction() {
    const engine::Rect b = getBoundingBox();
    if (b.getMinY() < moveRect_.getMinY()) {
        fall();
    } else if (b.getMinX() < moveRect_.getMinX()) {
        if (goOutOfScreen_) {
            disappearBy(Vec2(-walkDistance_, 0));
        } else {
            walkBy(Vec2(walkDistance_, 0));
        }
    } else if (b.getMaxX() > moveRect_.getMaxX()) {
        if (goOutOfScreen_) {
            disappearBy(Vec2(walkDistance_, 0));
        } else {
            walkBy(Vec2(-walkDistance_, 0));
        }
    } else {
        walk();
    }
}

bool HeroObject::appearTo(const Vec2& position) {
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeTo::create(0.3f, 255), engine::MoveTo::create(1.0f, position)),
        engine::CallFunc::create([this] { procNextAction(); })));
    return true;
}

// Jumps along a curve whose control points lie at one and two thirds of the way, 100 above the
// start: from x 10 to x 310 they are at 110 and 210. If both ends are level, the top of the jump
// is 75 points up.
bool HeroObject::appearJumpTo(const Vec2& position) {
    const Vec2 p = getPosition();
    engine::BezierConfig curve;
    curve.endPosition = position;
    curve.controlPoint_1 = Vec2((2 * p.x + position.x) / 3, p.y + 100);
    curve.controlPoint_2 = Vec2((2 * position.x + p.x) / 3, p.y + 100);
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::BezierTo::create(1.0f, curve), engine::FadeTo::create(0.3f, 255)),
        engine::CallFunc::create([this] { procNextAction(); })));
    return true;
}

bool HeroObject::run() {
    // Width plus height is longer than the rect's diagonal: 640 by 270 gives 910 points in two
    // seconds. MoveBy takes no notice of the rect.
    const float distance = moveRect_.size.width + moveRect_.size.height;
    const float a =
        static_cast<float>(getGameManager()->getFRand(0.15 * std::numbers::pi, 0.85 * std::numbers::pi));
    runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::MoveBy::create(2.0f, Vec2(distance * std::cos(a), distance * std::sin(a))),
            engine::FadeTo::create(0.3f, 255)),
        engine::CallFunc::create([this] { disappear(); })));
    return true;
}

bool HeroObject::fall() {
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(kStepSeconds),
                              engine::MoveBy::create(kStepSeconds, Vec2(0, -30)),
                              engine::RotateBy::create(kStepSeconds, -45)),  // positive turns clockwise
        engine::CallFunc::create([this] { fin(); })));
    // The mark sits at the picture's upper right corner, has its own fade and leaves together with
    // the hero. Without its picture the hero still falls.
    if (engine::Sprite* surprised = engine::Sprite::createWithSpriteFrameName("surprised.png")) {
        surprised->setName("surprised.png");
        surprised->setAnchorPoint(Vec2(0.5f, 0.5f));
        surprised->setPosition(Vec2(getContentSize().width, getContentSize().height));
        addChild(surprised);
        surprised->runAction(engine::FadeOut::create(kStepSeconds));
    }
    return true;
}

bool HeroObject::disappear() {
    runAction(engine::Sequence::create(engine::FadeTo::create(1.0f, 0),
                                       engine::CallFunc::create([this] { fin(); })));
    return true;
}

bool HeroObject::disappearBy(const Vec2& step) {
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveBy::create(1.0f, step), engine::FadeTo::create(1.0f, 0)),
        engine::CallFunc::create([this] { fin(); })));
    return true;
}

// The parent may hold the last reference, so nothing should use the hero after this call.
void HeroObject::fin() {
    removeFromParentAndCleanup(true);
}
