/*
 * Drives timed and instant actions on a target node: starting sets the target and resets progress,
 * and each step advances it and calls update with the completed fraction, up to 1.
 */
#include "engine/Action.h"

#include "engine/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
}

void Action::stop() {
    target_ = nullptr;
}

bool ActionInterval::initWithDuration(float d) {
    duration_ = d < 0 ? 0 : d;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    const double d = duration_;
    // A duration of 0 gives 1 without dividing by it; the epsilon also completes a run that
    // rounding left just short.
    const float t = (d <= 0 || elapsed_ + kActionTimeEpsilon >= d) ? 1.0f : static_cast<float>(elapsed_ / d);
    update(t < 0 ? 0 : t);
}

bool ActionInterval::isDone() const {
    return elapsed_ + kActionTimeEpsilon >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    done_ = true;
    update(1);
}

}  // namespace engine
