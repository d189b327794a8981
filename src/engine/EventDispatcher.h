#pragma once
// Delivers touches and keys to the registered listeners.
//
// Order: listeners with a negative fixed priority first (lowest number first), then scene-graph
// listeners from the front-most node to the back (the node drawn last is asked first, global
// z-order included), then listeners with a positive fixed priority. Equal fixed priorities keep
// the order of registration. A scene-graph listener whose node is hidden (or has a hidden
// ancestor), paused or not in the running scene, or whose touch falls outside a clipping ancestor
// (a scroll view), is skipped.
//
// Single touch: a began touch goes down the order until a listener claims it and swallows. Moved,
// ended and cancelled go to the claiming listeners; one that became inactive meanwhile gets
// cancelled instead of ended. A second finger while a touch is down is ignored.
//
// Changes during dispatch are safe: listeners added while an event is delivered first hear the
// next event; removed ones hear nothing more, even later in the same event; the node of the
// listener being called is kept alive until its handler returns.
//
// Main thread only. Owned by the Director.

#include <cstdint>
#include <vector>

#include "engine/Director.h"
#include "engine/Geometry.h"

namespace engine {

class EventListener;
class EventListenerTouchOneByOne;
class Node;
class Touch;

class EventDispatcher {
public:
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// priority must not be 0 (0 is the scene graph's place in the order).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const;

    void dispatchTouchBegan(Touch* touch);
    void dispatchTouchMoved(Touch* touch);
    void dispatchTouchEnded(Touch* touch);
    void dispatchTouchCancelled(Touch* touch);
    void dispatchKey(KeyCode key, bool pressed);
    /// Sends cancelled to every listener that claimed the current touch except `keep`, and takes
    /// the touch from them (a scroll view that starts dragging).
    void cancelTouchForOthers(EventListenerTouchOneByOne* keep, Touch* touch);
    /// Whether a touch is down.
    bool hasActiveTouch() const { return touch_ != nullptr; }

private:
    struct Ordered {
        EventListener* listener;
        bool clipped;  // the touch lies outside a clipping ancestor
    };
    std::vector<Ordered> orderedListeners(const Vec2* touchPoint);
    static bool isLive(const EventListener* l);
    void finishTouch(Touch* touch, bool cancelled);

    std::vector<EventListener*> listeners_;  // retained
    std::vector<EventListener*> claims_;     // retained, in claim order
    Touch* touch_ = nullptr;                 // retained while down
    uint64_t nextOrder_ = 0;
};

}  // namespace engine
