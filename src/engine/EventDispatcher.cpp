/*
 * Keeps the registered listeners and delivers touches and keys to them in order: negative fixed
 * priorities, then scene listeners from front to back, then positive priorities. The order is
 * worked out anew for each touch start and each key. Listeners that accept a touch go into
 * claims_, and its moves and its end go to those alone. Callbacks may remove listeners and nodes,
 * so dispatch works on retained listeners and checks that each is still registered before calling
 * it. One touch is handled at a time, held in touch_.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "engine/EventListener.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Listeners copied and retained for the length of one dispatch.
class ListenerSnapshot {
public:
    // The retains let a loop still read a listener that an earlier callback has removed, to see
    // that it is no longer registered.
    explicit ListenerSnapshot(std::vector<EventListener*> items) : items_(std::move(items)) {
        for (EventListener* l : items_)
            l->retain();
    }
    ~ListenerSnapshot() {
        for (EventListener* l : items_)
            l->release();
    }
    // A copy would share the pointers without retaining them, and both destructors would release
    // them.
    ListenerSnapshot(const ListenerSnapshot&) = delete;
    ListenerSnapshot& operator=(const ListenerSnapshot&) = delete;
    const std::vector<EventListener*>& items() const { return items_; }

private:
    std::vector<EventListener*> items_;
};

// The listeners of an ordered list, in its order.
template <class Ordered>
std::vector<EventListener*> listenersOf(const std::vector<Ordered>& order) {
    std::vector<EventListener*> out;
    out.reserve(order.size());
    for (const Ordered& o : order)
        out.push_back(o.listener);
    return out;
}

// A node's place in the drawing. Positions are doubles so that afterSubtree can lie halfway
// between two whole indices.
struct NodeOrder {
    float globalZ = 0;
    double index = 0;         // draw position
    double afterSubtree = 0;  // just above the last descendant
    bool clipped = false;
};

// Numbers the visible nodes in drawing order: children with negative z, the node itself, then the
// other children. A node P with children A (z -1) and B (z 0) gives A 0, P 1, B 2, and P an
// afterSubtree of 2.5. An invisible node is left out with its subtree, so listeners on those nodes
// are not reached.
void walkOrder(Node* n, const std::optional<Rect>& clip, const Vec2* point, int& counter,
               std::unordered_map<const Node*, NodeOrder>& out) {
    if (!n->isVisible())
        return;
    std::optional<Rect> childClip = clip;
    Rect own;
    // A node's clip limits its children but not the node itself, and nested clips narrow each
    // other.
    if (n->getChildClipRect(own))
        childClip = clip ? clip->intersection(own) : own;
    const std::vector<Node*> kids = n->getSortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i)
        walkOrder(kids[i], childClip, point, counter, out);
    NodeOrder& o = out[n];
    o.globalZ = n->getGlobalZOrder();
    o.index = counter++;
    // Without a point, as for keys, no node counts as clipped.
    o.clipped = clip && point && !clip->containsPoint(*point);
    for (; i < kids.size(); ++i)
        walkOrder(kids[i], childClip, point, counter, out);
    out[n].afterSubtree = counter - 0.5;
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node)
        return;
    // Node, priority and order are stored in the listener itself, so it can hold only one
    // registration.
    if (listener->registered_) {
        log("event listener registered twice; the second registration is ignored");
        return;
    }
    // The listener is retained but the node is not, so a node's listeners must be removed before
    // it is destroyed.
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener)
        return;
    if (listener->registered_) {
        log("event listener registered twice; the second registration is ignored");
        return;
    }
    // Priority 0 marks a scene listener in orderedListeners; with a null node it would never be
    // found in the tree and never be called.
    if (priority == 0) {
        log("fixed priority 0 is the scene graph's; using 1");
        priority = 1;
    }
    listener->retain();
    listener->registered_ = true;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->order_ = nextOrder_++;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_)
        return;
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end())
        return;
    listeners_.erase(it);
    // Loops that still hold this listener see the flag and skip it. If it has claimed a touch,
    // claims_ keeps its own retain until that touch is over.
    listener->registered_ = false;
    listener->node_ = nullptr;
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node)
        return;
    // Collected first because removeEventListener erases from listeners_, which would break a loop
    // running over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_) {
        if (l->node_ == node)
            doomed.push_back(l);
    }
    for (EventListener* l : doomed)
        removeEventListener(l);
    if (recursive) {
        for (Node* c : node->getChildren())
            removeEventListenersForTarget(c, true);
    }
}

void EventDispatcher::removeAllEventListeners() {
    const std::vector<EventListener*> all = listeners_;
    for (EventListener* l : all)
        removeEventListener(l);
    // Claims have retains of their own besides those of listeners_. They are dropped here without
    // a cancel callback.
    for (EventListener* l : claims_)
        l->release();
    claims_.clear();
    if (touch_)
        touch_->release();
    touch_ = nullptr;
}

size_t EventDispatcher::getListenerCount() const {
    return listeners_.size();
}

// A listener with a fixed priority has no node and only needs to be registered.
bool EventDispatcher::isLive(const EventListener* l) {
    return l->registered_ && (!l->node_ || l->node_->isActive());
}

// Builds the three groups and joins them. Scene listeners whose node is not in the visible tree of
// the running scene are left out. In the fixed groups lower numbers go first, and equal ones go in
// order of registration.
std::vector<EventDispatcher::Ordered> EventDispatcher::orderedListeners(const Vec2* touchPoint) {
    std::vector<Ordered> before, graph, after;
    std::unordered_map<const Node*, NodeOrder> order;
    int counter = 0;
    if (Scene* scene = Director::getInstance()->getRunningScene()) {
        walkOrder(scene, std::nullopt, touchPoint, counter, order);
    }
    for (EventListener* l : listeners_) {
        if (l->fixedPriority_ < 0)
            before.push_back({l, false});
        else if (l->fixedPriority_ > 0)
            after.push_back({l, false});
        else if (order.count(l->node_))
            graph.push_back({l, order[l->node_].clipped});
    }
    auto byPriority = [](const Ordered& a, const Ordered& b) {
        return a.listener->fixedPriority_ != b.listener->fixedPriority_
                   ? a.listener->fixedPriority_ < b.listener->fixedPriority_
                   : a.listener->order_ < b.listener->order_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    // A listener set to go before descendants is placed just above its whole subtree. In the
    // example at walkOrder, P then has 2.5 and comes ahead of B with 2, while its plain index 1
    // would put it behind.
    auto key = [&](const EventListener* l) {
        const NodeOrder& o = order[l->node_];
        auto* t = dynamic_cast<const EventListenerTouchOneByOne*>(l);
        return t && t->isBeforeDescendants() ? o.afterSubtree : o.index;
    };
    // Higher global z first, then whatever is drawn later. On a tie the listener registered last
    // goes first, the reverse of the fixed groups.
    std::sort(graph.begin(), graph.end(), [&](const Ordered& a, const Ordered& b) {
        const float za = order[a.listener->node_].globalZ, zb = order[b.listener->node_].globalZ;
        if (za != zb)
            return za > zb;
        const double ka = key(a.listener), kb = key(b.listener);
        if (ka != kb)
            return ka > kb;
        return a.listener->order_ > b.listener->order_;
    });
    before.insert(before.end(), graph.begin(), graph.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
}

void EventDispatcher::dispatchTouchBegan(Touch* touch) {
    if (!touch || touch_)
        return;
    touch->retain();
    touch_ = touch;
    const Vec2 p = touch->getLocation();
    const std::vector<Ordered> order = orderedListeners(&p);
    // order holds bare pointers; this keeps them valid while callbacks remove listeners.
    ListenerSnapshot snap(listenersOf(order));
    Event ev;
    for (const Ordered& o : order) {
        auto* t = dynamic_cast<EventListenerTouchOneByOne*>(o.listener);
        if (!t || o.clipped || !isLive(t) || !t->onTouchBegan)
            continue;
        bool claimed = false;
        {
            // The guard keeps the node alive if the callback removes it, and calling a copy of the
            // function lets the callback replace or clear the handler while it runs.
            RefGuard keepNode(t->node_);
            auto fn = t->onTouchBegan;
            claimed = fn(touch, &ev);
        }
        // A listener that unregistered itself during its callback gets no claim. One that claims
        // without swallowing lets the search go on, so several can share a touch.
        if (claimed && t->registered_) {
            t->retain();
            claims_.push_back(t);
            if (t->isSwallowTouches())
                break;
        }
        if (ev.isStopped())
            break;
    }
    // With no claims this calls nobody and just lets go of touch_, so the next touch can begin.
    if (claims_.empty())
        finishTouch(touch, false);
}

void EventDispatcher::dispatchTouchMoved(Touch* touch) {
    if (!touch || touch != touch_)
        return;
    ListenerSnapshot snap(claims_);
    Event ev;
    for (EventListener* l : snap.items()) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        // A listener cancelled by cancelTouchForOthers during this loop has left claims_.
        if (!isLive(t) || std::find(claims_.begin(), claims_.end(), l) == claims_.end())
            continue;
        if (t->onTouchMoved) {
            RefGuard keepNode(t->node_);
            auto fn = t->onTouchMoved;
            fn(touch, &ev);
        }
        if (ev.isStopped())
            break;
    }
}

void EventDispatcher::dispatchTouchEnded(Touch* touch) {
    if (!touch || touch != touch_)
        return;
    finishTouch(touch, false);
}

void EventDispatcher::dispatchTouchCancelled(Touch* touch) {
    if (!touch || touch != touch_)
        return;
    finishTouch(touch, true);
}

void EventDispatcher::finishTouch(Touch* touch, bool cancelled) {
    std::vector<EventListener*> claims;
    // Taken out first, so a removeAllEventListeners from a callback finds claims_ empty and cannot
    // release these a second time.
    claims.swap(claims_);
    Event ev;
    for (EventListener* l : claims) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        if (t->registered_ && !ev.isStopped()) {
            // One that went inactive mid-touch only hears that the touch is over.
            const bool live = isLive(t);
            auto fn = (cancelled || !live) ? t->onTouchCancelled : t->onTouchEnded;
            if (fn) {
                RefGuard keepNode(t->node_);
                fn(touch, &ev);
            }
        }
        // Reached for skipped listeners too, since each claim holds a retain whether or not its
        // callback ran.
        l->release();
    }
    // If a callback removed all listeners, touch_ is already null and its retain already given
    // back.
    if (touch_ == touch) {
        touch_ = nullptr;
        touch->release();
    }
}

// Leaves the touch to one listener. With claims A, B, C and keep B, claims_ becomes just B while A
// and C are cancelled. The claims change before the callbacks run, so a move being dispatched
// skips the cancelled ones.
void EventDispatcher::cancelTouchForOthers(EventListenerTouchOneByOne* keep, Touch* touch) {
    std::vector<EventListener*> others;
    std::vector<EventListener*> kept;
    for (EventListener* l : claims_)
        (l == keep ? kept : others).push_back(l);
    claims_.swap(kept);
    Event ev;
    for (EventListener* l : others) {
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        if (t->registered_ && t->onTouchCancelled) {
            RefGuard keepNode(t->node_);
            auto fn = t->onTouchCancelled;
            // The stopped state of the event is not checked here, so one listener cannot keep the
            // others from hearing of the cancel.
            fn(touch, &ev);
        }
        l->release();
    }
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    // Keys follow the same order as touches, but no point is passed, so a listener on a clipped
    // node hears them too.
    ListenerSnapshot snap(listenersOf(orderedListeners(nullptr)));
    Event ev;
    for (EventListener* l : snap.items()) {
        auto* k = dynamic_cast<EventListenerKeyboard*>(l);
        if (!k || !isLive(k))
            continue;
        auto fn = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (fn) {
            RefGuard keepNode(k->node_);
            fn(key, &ev);
        }
        if (ev.isStopped())
            break;
    }
}

}  // namespace engine
