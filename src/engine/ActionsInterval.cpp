/*
 * Implements the timed actions as functions of a fraction: startWithTarget records the node's
 * state, and update computes the new value from that record rather than from the previous frame,
 * so rounding does not build up. Sequence, Spawn and Repeat turn their own fraction back into
 * seconds and drive their members through update, not step; RepeatForever has no end and steps its
 * inner action instead. Composites retain their members until destroyed. Since a member's update
 * may run code that stops the composite, they hold a reference to themselves and test their target
 * after such calls.
 */
#include "engine/ActionsInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

namespace {

template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// Works in float so that a falling value does not wrap: from 200 to 100 at t = 0.25 gives 175. The
// clamp keeps a fraction slightly outside 0..1 from overflowing the byte.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    const float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Bézier polynomial for one coordinate: a at t = 0, d at t = 1. At t = 0.5 the four weights are
// 0.125, 0.375, 0.375 and 0.125.
float cubic(float a, float b, float c, float d, float t) {
    const float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// Starts or finishes one member of a composite; false when the composite was stopped meanwhile
// (a call removed the node).
bool alive(const Action* composite) {
    // Stopping an action makes it forget its target, which is what this test relies on.
    return composite->getTarget() != nullptr;
}

}  // namespace

// --- Moves ----------------------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at each start, so a repeated move goes on from where the last one ended.
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Sets the whole position, so of two moves running on one node the last to update wins; their
    // offsets do not add up.
    if (target_)
        target_->setPosition(start_ + delta_ * t);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Turns the end point into an offset that MoveBy::update can use: from x = 10 to x = 30 gives
    // 20. It is computed afresh at each start because the node may have moved.
    delta_ = end_ - start_;
}

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    a->initWithDuration(duration);
    a->config_ = config;
    return autoreleased(a);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_)
        return;
    const Vec2 c1 = config_.controlPoint_1, c2 = config_.controlPoint_2, e = config_.endPosition;
    // The curve is computed as an offset, so its first point is 0 and start_ is added afterwards.
    target_->setPosition(start_ + Vec2(cubic(0, c1.x, c2.x, e.x, t), cubic(0, c1.y, c2.y, e.y, t)));
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    a->initWithDuration(duration);
    a->absolute_ = config;
    return autoreleased(a);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // absolute_ stays untouched and config_ is rebuilt from it; subtracting in place would shift
    // the curve again at every restart.
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
    config_.endPosition = absolute_.endPosition - start_;
}

// --- Fades and tints ------------------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_)
        target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    // Only the end value is set. The fade begins at the node's current opacity, so a node that is
    // already opaque shows no change.
    a->to_ = 255;
    return autoreleased(a);
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B(r, g, b));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(duration);
    a->to_ = color;
    return autoreleased(a);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_)
        return;
    // The three channels are blended and rounded independently.
    target_->setColor(
        {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

// --- Scale and rotation ---------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (target_)
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = scale;
    a->byY_ = scale;
    return autoreleased(a);
}

// The end scale depends on the start scale, so it is set after ScaleTo has read it. A factor of
// 1.5 takes 2 to 3, and a second run takes 3 to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->to_ = degrees;
    return autoreleased(a);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both remainders lie strictly between -360 and 360, so one correction is enough to bring
    // diff_ into -180..180. From 350 to 10 the difference is -340, which becomes 20; the node ends
    // at 370, the same heading as 10.
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = std::fmod(to_ - start_, 360.0f);
    if (diff_ > 180)
        diff_ -= 360;
    if (diff_ < -180)
        diff_ += 360;
}

void RotateTo::update(float t) {
    if (target_)
        target_->setRotation(start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->by_ = degrees;
    return autoreleased(a);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Not reduced to one turn, unlike RotateTo: by_ = 720 makes two full turns.
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_)
        target_->setRotation(start_ + by_ * t);
}

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}

// --- Sequence -------------------------------------------------------------------------------------

Sequence* Sequence::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double total = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a)
            continue;
        a->retain();
        s->actions_.push_back(a);
        // Start time of each member on the sequence's clock. Durations 0.5, 0 and 1 give starts 0,
        // 0.5 and 0.5 and a total of 1.5.
        s->starts_.push_back(total);
        total += a->getDuration();
    }
    s->initWithDuration(static_cast<float>(total));
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_)
        a->release();
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// At most one member is running at a time; those before it were stopped when they ended and those
// after it have not started.
void Sequence::stop() {
    if (current_ < actions_.size() && currentStarted_)
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// One call may finish several members, so a long frame skips none. With durations 0.5, 0 and 1 at
// now = 0.7, the first two each get update(1) and the third starts and gets 0.2.
void Sequence::update(float t) {
    RefGuard keep(this);
    Node* target = target_;
    const double now = static_cast<double>(t) * duration_;
    while (current_ < actions_.size() && alive(this)) {
        FiniteTimeAction* a = actions_[current_];
        if (!currentStarted_) {
            a->startWithTarget(target);
            currentStarted_ = true;
        }
        const double d = a->getDuration();
        const double end = starts_[current_] + d;
        // At t = 1 the remaining members all finish, whatever rounding the float total has picked
        // up.
        if (t >= 1 || now + kActionTimeEpsilon >= end) {
            a->update(1);
            if (!alive(this))
                return;  // the member's call stopped the whole sequence
            a->stop();
            currentStarted_ = false;
            ++current_;
            continue;
        }
        // The test on d avoids dividing by zero.
        a->update(d > 0 ? static_cast<float>((now - starts_[current_]) / d) : 1.0f);
        break;
    }
}

// --- Spawn ----------------------------------------------------------------------------------------

Spawn* Spawn::createWithList(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a)
            continue;
        a->retain();
        s->actions_.push_back(a);
        // The longest member sets the length; shorter ones end earlier, in update.
        longest = std::max(longest, a->getDuration());
    }
    s->finished_.assign(s->actions_.size(), 0);
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_)
        a->release();
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared at each start so that a repeated spawn runs all its members again.
    finished_.assign(actions_.size(), 0);
    for (FiniteTimeAction* a : actions_) {
        a->startWithTarget(target);
        if (!alive(this))
            return;
    }
}

// Members that ended earlier have already been stopped, so they are passed over. Marking the
// others keeps them from being stopped twice.
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!finished_[i])
            actions_[i]->stop();
        finished_[i] = 1;
    }
    ActionInterval::stop();
}

// Each member is measured against its own duration. With members of 1 s and 2 s, at now = 1 the
// first gets 1 and is stopped, while the second gets 0.5. A member without length ends in the
// first update.
void Spawn::update(float t) {
    RefGuard keep(this);
    const double now = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size() && alive(this); ++i) {
        if (finished_[i])
            continue;
        const double d = actions_[i]->getDuration();
        const bool end = t >= 1 || d <= 0 || now + kActionTimeEpsilon >= d;
        actions_[i]->update(end ? 1.0f : static_cast<float>(now / d));
        // If the update stopped the spawn, stop has already dealt with this member.
        if (end && alive(this)) {
            finished_[i] = 1;
            actions_[i]->stop();
        }
    }
}

// --- Repeats --------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    r->inner_ = action;
    // The action must not be null. One object serves all the rounds and is started anew for each.
    action->retain();
    r->times_ = times;
    r->initWithDuration(action->getDuration() * static_cast<float>(times));
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (inner_)
        inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    innerRunning_ = false;
}

void Repeat::stop() {
    // Between rounds the inner action is already stopped, so it is left alone.
    if (innerRunning_)
        inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    RefGuard keep(this);
    Node* target = target_;
    const double d = inner_->getDuration();
    const double now = static_cast<double>(t) * duration_;
    while (done_ < times_ && alive(this)) {
        if (!innerRunning_) {
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
        const double cycleEnd = d * (done_ + 1);
        if (t >= 1 || d <= 0 || now + kActionTimeEpsilon >= cycleEnd) {
            inner_->update(1);
            // The call stopped the repeat, and its stop has already stopped the inner action.
            if (!alive(this))
                return;
            inner_->stop();
            innerRunning_ = false;
            ++done_;
            continue;
        }
        inner_->update(static_cast<float>((now - d * done_) / d));
        break;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    r->inner_ = action;
    action->retain();
    // There is no total length to give. Inside a sequence, spawn or repeat this action counts as
    // zero long and its empty update does nothing, so it has to be stepped directly.
    r->initWithDuration(0);
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_)
        inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    RefGuard keep(this);
    Node* target = target_;
    inner_->step(dt);
    // A zero-length cycle restarts once per frame instead of spinning.
    if (alive(this) && inner_->isDone()) {
        // Read before the restart, which begins a new count. If a 1 s cycle stands at 1.2 s, the
        // next one is stepped by 0.2 at once, so the loop does not drift behind the clock.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (over > kActionTimeEpsilon && inner_->getDuration() > 0)
            inner_->step(static_cast<float>(over));
    }
}

}  // namespace engine
