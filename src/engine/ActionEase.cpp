/*
 * Bends the time of a wrapped interval action: the ease takes over its duration and passes it a
 * curved fraction through update, starting and stopping it alongside itself.
 */
#include "engine/ActionEase.h"

#include <cmath>

namespace engine {

ActionEase::~ActionEase() {
    if (inner_)
        inner_->release();
}

bool ActionEase::initWithAction(ActionInterval* inner, float rate) {
    // Must not be null: it is used at once and held until the destructor.
    inner_ = inner;
    inner_->retain();
    rate_ = rate;
    return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    auto* a = new EaseIn();
    a->initWithAction(action, rate);
    a->autorelease();
    return a;
}

void EaseIn::update(float t) {
    // With rate 2, t = 0.5 becomes 0.25.
    inner_->update(std::pow(t, rate_));
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    auto* a = new EaseOut();
    a->initWithAction(action, rate);
    a->autorelease();
    return a;
}

void EaseOut::update(float t) {
    // With rate 2, t = 0.25 becomes 0.5.
    inner_->update(std::pow(t, 1.0f / rate_));
}

}  // namespace engine
