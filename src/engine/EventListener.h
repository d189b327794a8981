#pragma once
// Event listeners: the single-touch listener (began / moved / ended / cancelled, with swallowing)
// and the keyboard listener (the back key). A listener is registered with the EventDispatcher,
// either with a fixed priority or with the scene-graph priority of a node (see EventDispatcher.h),
// which retains it while registered. A listener tied to a node hears nothing while that node is
// paused, hidden or outside the running scene, and goes away with the node. Main thread only.

#include <functional>

#include "engine/Director.h"
#include "engine/Ref.h"

namespace engine {

class Node;
class Touch;

/// Passed to handlers; stopPropagation() ends the dispatch of this event to further listeners.
class Event {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    bool stopped_ = false;
};

class EventListener : public Ref {
public:
    /// The node of a scene-graph listener; null for fixed-priority listeners.
    Node* getAssociatedNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    EventListener() = default;

private:
    friend class EventDispatcher;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t order_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    /// Returns true to claim the touch; only a claiming listener hears the rest of it. A listener
    /// without this handler never claims.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    /// A claiming listener that swallows keeps the touch from the listeners after it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    /// Sorts a scene-graph listener in front of its node's descendants instead of behind them,
    /// so a scroll view sees a drag that starts on one of its buttons.
    void setBeforeDescendants(bool before) { beforeDescendants_ = before; }
    bool isBeforeDescendants() const { return beforeDescendants_; }

private:
    EventListenerTouchOneByOne() = default;
    bool swallow_ = false;
    bool beforeDescendants_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() = default;
};

}  // namespace engine
