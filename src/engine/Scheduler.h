#pragma once
// Frame callbacks: per-frame updates of nodes and timed callbacks under a key. The Director calls
// update(dt) once per frame: first the action manager, then node updates in the order they were
// scheduled, then timed callbacks. A callback whose node is not active (outside the running scene
// or paused) waits. Callbacks added during update first run in the next frame; callbacks removed
// during update never run again, even later in the same frame. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    /// Calls fn(dt) every `interval` seconds (0 = every frame), `repeat` extra times after the
    /// first (REPEAT_FOREVER for no end), first after `delay` seconds. A target may be null
    /// (never paused). Replaces an existing callback of the same target and key.
    void schedule(Callback fn, Node* target, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void unschedule(const std::string& key, Node* target);
    void unscheduleAllForTarget(Node* target);

    /// The target's update(dt) each frame.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);

    /// Something to run before the node updates every frame (the action manager).
    void setPreUpdate(Callback fn) { preUpdate_ = std::move(fn); }

    void update(float dt);
    /// Removes everything (Director::end).
    void unscheduleAll();

    static constexpr unsigned REPEAT_FOREVER = 0xffffffffu;

private:
    struct Timer {
        Callback fn;
        Node* target = nullptr;
        std::string key;
        float interval = 0;
        unsigned repeat = REPEAT_FOREVER;
        float delay = 0;
        double elapsed = 0;
        unsigned timesRun = 0;
        bool started = false;
        bool dead = false;
    };
    struct Update {
        Node* target = nullptr;
        bool dead = false;
    };

    void compact();

    Callback preUpdate_;
    std::vector<Update> updates_;
    std::vector<Timer> timers_;
    bool locked_ = false;
    std::vector<Update> pendingUpdates_;
    std::vector<Timer> pendingTimers_;
};

}  // namespace engine
