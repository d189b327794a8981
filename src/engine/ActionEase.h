#pragma once
// Easing: wraps an interval action and bends its time. EaseIn(rate) starts slowly (t^rate),
// EaseOut(rate) ends slowly (t^(1/rate)). Main thread only.

#include "engine/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;

protected:
    bool initWithAction(ActionInterval* inner, float rate);

    ActionInterval* inner_ = nullptr;
    float rate_ = 1;
};

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    void update(float t) override;
};

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    void update(float t) override;
};

}  // namespace engine
