#pragma once
// Actions: changes of a node over time, run by the ActionManager once per frame. Every action is
// made with create(), autoreleased, and retained by the manager while it runs (and by the
// sequence, spawn or repeat that holds it). An action runs on one node at a time.
//
// Timing is exact on the stepped clock: an action of duration d started before frame k has its
// elapsed time advanced by each frame's dt from frame k on, and reaches its end state in the frame
// whose sum of dt reaches d (within 1e-6 s, so that sums of 1/60 do not finish a frame late).
// Instant actions act in the first frame. Interpolation is linear unless an ease wraps it.
//
// Main thread only.

#include <string>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// Called when the action starts on `target`; actions may be started again (repeats).
    virtual void startWithTarget(Node* target);
    /// Called when the action ends or is removed; the target is forgotten.
    virtual void stop();
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    /// Applies the state at fraction t (0..1) of the action.
    virtual void update(float t) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

/// An action with a known duration; the building block of sequences and spawns.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }

protected:
    float duration_ = 0;
};

/// An action that spreads over its duration.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float d);

    double elapsed_ = 0;
};

/// An action that acts once, at once.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

private:
    bool done_ = false;
};

/// Time below which two instants count as the same on the stepped clock.
inline constexpr double kActionTimeEpsilon = 1e-6;

}  // namespace engine
