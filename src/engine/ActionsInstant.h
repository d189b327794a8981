#pragma once
// Actions that act once, at once: calls into game code, showing, hiding, mirroring, placing and
// removing the node. A call may change the graph freely, including removing its own node or
// replacing the scene (the manager keeps the node and the action alive until the call returns).
// Main thread only.

#include <functional>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    /// An empty function is allowed and then not called.
    static CallFunc* create(std::function<void()> fn);
    void update(float) override;

private:
    std::function<void()> fn_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float) override;
};

/// Removes the node from its parent, with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    void update(float) override;
};

/// Mirrors a sprite horizontally (other nodes are left alone).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    void update(float) override;

private:
    bool flipped_ = false;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float) override;

private:
    Vec2 position_;
};

}  // namespace engine
