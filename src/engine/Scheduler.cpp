/*
 * Runs per-frame updates first and interval timers second, skipping targets that are not active.
 * While update() walks the lists they are locked: removals mark entries dead, and additions go to
 * pending lists. Once the walk ends, compact() erases the dead entries and merges the pending
 * ones, so what a callback schedules first runs in the next update. Outside the walk, changes
 * apply at once.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

namespace {
// Frame sums of 1/60 drift; a timer that is due within this margin fires now, not a frame late.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void Scheduler::schedule(Callback fn, Node* target, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    // Kills any timer with the same key and target first, so a key names at most one live timer
    // per target.
    unschedule(key, target);
    Timer t;
    t.fn = std::move(fn);
    t.target = target;
    t.key = key;
    t.interval = interval;
    t.repeat = repeat;
    t.delay = delay;
    (locked_ ? pendingTimers_ : timers_).push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (!t.dead && t.target == target && t.key == key)
                t.dead = true;
        }
    }
    if (!locked_)
        compact();
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target)
                t.dead = true;
        }
    }
    unscheduleUpdate(target);
    if (!locked_)
        compact();
}

// Scheduling a target twice has no effect. A dead entry does not count, so a target can be
// unscheduled and scheduled again within one frame.
void Scheduler::scheduleUpdate(Node* target) {
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const Update& u : *list) {
            if (!u.dead && u.target == target)
                return;
        }
    }
    (locked_ ? pendingUpdates_ : updates_).push_back({target, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.target == target)
                u.dead = true;
        }
    }
    if (!locked_)
        compact();
}

void Scheduler::update(float dt) {
    // Runs before the lock, so whatever it schedules goes straight into the live lists and takes
    // part in this same update.
    if (preUpdate_)
        preUpdate_(dt);
    locked_ = true;
    const size_t nUpdates = updates_.size();
    for (size_t i = 0; i < nUpdates; ++i) {
        if (updates_[i].dead)
            continue;
        Node* target = updates_[i].target;
        if (!target->isActive())
            continue;
        // Keeps the target alive if its own callback drops the last other reference.
        RefGuard keep(target);
        target->update(dt);
    }
    const size_t nTimers = timers_.size();
    for (size_t i = 0; i < nTimers; ++i) {
        if (timers_[i].dead)
            continue;
        if (timers_[i].target && !timers_[i].target->isActive())
            continue;
        RefGuard keep(timers_[i].target);
        timers_[i].elapsed += dt;
        // The list may grow while a callback runs; index again after every call.
        for (;;) {
            Timer& t = timers_[i];
            if (t.dead)
                break;
            // The first run waits for delay plus interval, later ones for the interval alone:
            // delay 1 and interval 0.5 fire at 1.5, 2.0 and so on.
            const double due = t.started ? t.interval : t.delay + t.interval;
            if (t.elapsed + kTimeEpsilon < due)
                break;
            const float sinceLast = t.interval > 0 ? t.interval : dt;
            // Carrying the remainder over lets a long frame catch up: interval 0.5 with 1.2
            // elapsed fires twice and keeps 0.2. The clamp covers a timer fired slightly early
            // within the margin.
            t.elapsed = std::max(0.0, t.elapsed - due);
            t.started = true;
            // Repeat counts the runs after the first, so 0 fires once and 2 fires three times.
            const bool last = t.repeat != REPEAT_FOREVER && t.timesRun >= t.repeat;
            ++t.timesRun;
            if (last)
                t.dead = true;
            Callback fn = t.fn;  // the callback may unschedule (and destroy) its own timer
            fn(sinceLast);
            // A zero interval would be due again immediately, so the loop must stop after one call
            // per frame.
            if (timers_[i].interval <= 0) {
                timers_[i].elapsed = 0;
                break;
            }
        }
    }
    locked_ = false;
    compact();
}

// Must not run while the lists are locked, since erasing would shift the entries update() reaches
// by index.
void Scheduler::compact() {
    std::erase_if(updates_, [](const Update& u) { return u.dead; });
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    for (Update& u : pendingUpdates_) {
        if (!u.dead)
            updates_.push_back(u);
    }
    pendingUpdates_.clear();
    for (Timer& t : pendingTimers_) {
        if (!t.dead)
            timers_.push_back(std::move(t));
    }
    pendingTimers_.clear();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list)
            t.dead = true;
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list)
            u.dead = true;
    }
    if (!locked_)
        compact();
}

}  // namespace engine
