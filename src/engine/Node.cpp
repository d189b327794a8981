/*
 * Implements the scene tree: ownership of children, their draw order, transforms, inherited colour
 * and opacity, and the enter and exit callbacks. A parent retains its children and keeps them in
 * two lists, one in insertion order and one sorted for drawing, which must hold the same nodes.
 * Sorting and the local transform are lazy: setters mark them dirty and the next reader rebuilds
 * them. Lifecycle walks go over retained snapshots because callbacks may alter the tree, whereas
 * visit() walks the live sorted list. Timers, actions and events are handed to the Director's
 * services with the node as target.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

namespace {

// Stamps only grow, so among siblings with equal z the latest to arrive is drawn last. The counter
// is not synchronised, so nodes must be created and ordered on one thread.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}

const std::string kUpdateKey = "__update";

// Children copied and retained, so a callback may change the tree while we walk it.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : nodes_(children) {
        for (Node* n : nodes_)
            n->retain();
    }
    ~ChildSnapshot() {
        for (Node* n : nodes_)
            n->release();
    }
    // A copy would release the nodes a second time without having retained them.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    const std::vector<Node*>& nodes() const { return nodes_; }

private:
    std::vector<Node*> nodes_;
};

}  // namespace

Node::Node() : orderOfArrival_(nextArrival()) {}

Node::~Node() {
    Director* d = Director::getInstance();
    // The services know this node by its address, so its entries must go before the memory does.
    d->getEventDispatcher()->removeEventListenersForTarget(this);
    d->getScheduler()->unscheduleAllForTarget(this);
    d->getActionManager()->removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        // Someone else may still hold the child, so its parent pointer is cleared before the
        // release; it would otherwise point at a destroyed node.
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() {
    auto* n = new Node();
    if (n->init()) {
        n->autorelease();
        return n;
    }
    delete n;
    return nullptr;
}

bool Node::init() {
    return true;
}

// --- Tree -------------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZ_ : 0);
}

// Adds a child that has no parent yet; null, the node itself or a child that already has a parent
// leaves the tree unchanged. To move a node, remove it from its old parent first. In a running
// parent the child is entered at once, otherwise it waits for the parent's onEnter().
void Node::addChild(Node* child, int localZOrder) {
    if (!child)
        return;
    if (child->parent_) {
        log("addChild: node \"" + child->name_ + "\" already has a parent; not added again");
        return;
    }
    if (child == this)
        return;
    insertChild(child, localZOrder);
    if (running_) {
        child->onEnter();
        // onEnter() may have removed the child again, in which case the second callback is not
        // due.
        if (child->parent_ == this)
            child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    // One retain covers the entries in both lists; detachChild() gives it back once.
    child->retain();
    children_.push_back(child);
    // Newest arrival: it belongs after every child with its z or lower, so the re-sort moves it
    // down from the end only as far as it must.
    sorted_.push_back(child);
    child->parent_ = this;
    child->localZ_ = z;
    // The fresh stamp puts a node added again after siblings that share its z.
    child->orderOfArrival_ = nextArrival();
    sortDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    detachChild(child, cleanup);
}

// Unlinks a child in a fixed order: exit callbacks, cleanup, then removal from both lists and the
// release. During the callbacks the child still has its parent, so they can reach the tree around
// it.
void Node::detachChild(Node* child, bool cleanup) {
    // A callback may drop the last other reference, and the child is still used below.
    RefGuard keep(child);
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and timers, so it can be added elsewhere and
    // carry on.
    if (cleanup)
        child->cleanup();
    // onExit or cleanup may have moved things; find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // A callback has already removed the child, and that nested call did the release; going on
    // would release it twice.
    if (it == children_.end())
        return;
    children_.erase(it);
    // Removal keeps the others in order; only the entry goes, so nothing dangles in sorted_.
    if (auto at = std::find(sorted_.begin(), sorted_.end(), child); at != sorted_.end())
        sorted_.erase(at);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* n = getChildByTag(tag))
        removeChild(n, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* n = getChildByName(name))
        removeChild(n, cleanup);
}

void Node::removeAllChildren() {
    // removeChild() shrinks children_, so the loop needs a copy. Children that a callback has
    // already taken away fail its parent check and are skipped.
    ChildSnapshot snap(children_);
    for (Node* child : snap.nodes())
        removeChild(child, true);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

// Searches direct children only, in insertion order, so with duplicate tags the first one added
// wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_) {
        if (c->tag_ == tag)
            return c;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_) {
        if (c->name_ == name)
            return c;
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child && child->parent_ == this)
        child->setLocalZOrder(localZOrder);
}

void Node::sortAllChildren() {
    if (!sortDirty_)
        return;
    // Arrival stamps are unique, so this key is a total order and any sort gives the same result.
    const auto before = [](const Node* a, const Node* b) {
        return a->localZ_ != b->localZ_ ? a->localZ_ < b->localZ_ : a->orderOfArrival_ < b->orderOfArrival_;
    };
    // sorted_ holds the children in last frame's order, and z-orders move little between frames
    // (the field re-stamps every hero from its y), so an insertion sort is nearly linear. Past a
    // budget of shifts the order has changed too much and a full sort is cheaper.
    const size_t n = sorted_.size();
    // Each shift costs one unit, so 100 children allow 416 shifts before the full sort takes over.
    size_t budget = 4 * n + 16;
    bool gaveUp = false;
    for (size_t i = 1; i < n && !gaveUp; ++i) {
        Node* moving = sorted_[i];
        size_t j = i;
        while (j > 0 && before(moving, sorted_[j - 1])) {
            sorted_[j] = sorted_[j - 1];
            --j;
            // Leaving here still writes the moving node into the gap below, so sorted_ has every
            // child exactly once when std::sort runs.
            if (--budget == 0) {
                gaveUp = true;
                break;
            }
        }
        sorted_[j] = moving;
    }
    if (gaveUp)
        std::sort(sorted_.begin(), sorted_.end(), before);
    sortDirty_ = false;
}

// Returns the live list, not a copy; adding, removing or sorting children while iterating over it
// invalidates the walk.
const std::vector<Node*>& Node::getSortedChildren() {
    sortAllChildren();
    return sorted_;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z again keeps the old stamp, so the node does not jump in front of its
    // equals.
    if (localZ_ == z)
        return;
    localZ_ = z;
    // On a real change the node goes after siblings already at the new z.
    orderOfArrival_ = nextArrival();
    if (parent_)
        parent_->sortDirty_ = true;
}

// --- Transform --------------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

// Rebuilds the cached matrix only after a setter marked it dirty. The translation is chosen so
// that the anchor point lands on the position. With size 100 x 50, anchor (0.5, 0.5), scale 2 and
// position (10, 10), tx is 10 - 2 * 50 = -90 and ty is 10 - 2 * 25 = -40, so the anchor at (50,
// 25) maps back to (10, 10).
const AffineTransform& Node::getNodeToParentTransform() const {
    if (transformDirty_) {
        const Vec2 ap = getAnchorPointInPoints();
        float cs = 1, sn = 0;
        // Unrotated nodes skip the trigonometry and keep an exact cosine of 1 and sine of 0.
        if (rotation_ != 0) {
            const double rad = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
            cs = static_cast<float>(std::cos(rad));
            sn = static_cast<float>(std::sin(rad));
        }
        AffineTransform t;
        // Clockwise rotation in a y-up space, applied after the scale.
        t.a = scaleX_ * cs;
        t.b = -scaleX_ * sn;
        t.c = scaleY_ * sn;
        t.d = scaleY_ * cs;
        Vec2 pos = position_;
        // At scale 1 without rotation this cancels the anchor term, so the node's origin sits at
        // its position. Scaling and rotation still pivot on the anchor.
        if (ignoreAnchor_)
            pos += ap;
        t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
        t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
        toParent_ = t;
        const_cast<Node*>(this)->transformDirty_ = false;
    }
    return toParent_;
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().inverse();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor's matrix goes on the outside, so a point passes through the nearest parent
    // first and the root last.
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Gives the point relative to the anchor point instead of the lower-left corner.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// For a rotated node this is the upright box around it in the parent's space, so it can be larger
// than the node.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- Look ---------------------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    visible_ = visible;
}

// One hidden ancestor is enough to hide the node. Whether the node is running plays no part.
bool Node::isShown() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_)
            return false;
    }
    return true;
}

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

// Works out the opacity that visit() passes down, for use outside drawing. The parent's cascade
// flag decides, not the node's own. Two levels at 128 give 128 * 128 / 255 = 64, with the fraction
// dropped.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_)
        return opacity_;
    return static_cast<uint8_t>(opacity_ * parent_->getDisplayedOpacity() / 255);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

// Colour has no cascade flag, so each ancestor's colour multiplies in, up to the root.
Color3B Node::getDisplayedColor() const {
    if (!parent_)
        return color_;
    const Color3B p = parent_->getDisplayedColor();
    return {static_cast<uint8_t>(color_.r * p.r / 255), static_cast<uint8_t>(color_.g * p.g / 255),
            static_cast<uint8_t>(color_.b * p.b / 255)};
}

// --- Lifecycle ----------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the walk so that a child added by a callback is entered by addChild(), as it is
    // not in the snapshot. The running_ test below then keeps a snapshot child that was entered in
    // the meantime from entering twice.
    running_ = true;
    ChildSnapshot snap(children_);
    for (Node* c : snap.nodes()) {
        if (c->parent_ == this && !c->running_)
            c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    ChildSnapshot snap(children_);
    for (Node* c : snap.nodes()) {
        // A child that left during an earlier sibling's callback is passed over; the snapshot only
        // keeps it alive.
        if (c->parent_ == this)
            c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    ChildSnapshot snap(children_);
    for (Node* c : snap.nodes()) {
        if (c->parent_ == this)
            c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Cleared first, so a child added during the exit callbacks is not entered into a tree that is
    // leaving.
    running_ = false;
    ChildSnapshot snap(children_);
    for (Node* c : snap.nodes()) {
        if (c->parent_ == this && c->running_)
            c->onExit();
    }
}

// Stops actions and timers for the whole subtree. Event listeners are not touched here; the
// destructor removes them.
void Node::cleanup() {
    stopAllActions();
    Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    ChildSnapshot snap(children_);
    for (Node* c : snap.nodes())
        c->cleanup();
}

// --- Frame callbacks and actions ------------------------------------------------------------------

void Node::scheduleUpdate() {
    Director::getInstance()->getScheduler()->scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

// Repeats until unscheduled, with no initial delay. The key is what unschedule() later uses to
// find the timer.
void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(fn), this, interval,
                                                      Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // Zero interval and zero repeats leave a single call after the delay.
    Director::getInstance()->getScheduler()->schedule(std::move(fn), this, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance()->getScheduler()->unschedule(key, this);
}

Action* Node::runAction(Action* action) {
    // The node is the action's target, which is how the stop and lookup methods below find it
    // again.
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance()->getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::pause() {
    // Affects this node's flag only; children keep their own.
    paused_ = true;
}
void Node::resume() {
    paused_ = false;
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

// --- Drawing ------------------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Hiding a node skips its whole subtree, including the sort and the transform update.
    if (!visible_)
        return;
    // The parent's world matrix comes in as an argument, so drawing does not climb the tree for
    // each node as getNodeToWorldTransform() does.
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    const auto opacity = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    const Color3B color{static_cast<uint8_t>(color_.r * parentColor.r / 255),
                        static_cast<uint8_t>(color_.g * parentColor.g / 255),
                        static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    // Without cascading, children start from full opacity, while this node still draws with its
    // own faded value.
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    // This is the live list, so draw() and the visits below must not change this node's children.
    const std::vector<Node*>& kids = getSortedChildren();
    size_t i = 0;
    // Children with negative z are drawn before the node and so lie behind it; i carries on from
    // there, so the second loop draws the rest on top.
    for (; i < kids.size() && kids[i]->localZ_ < 0; ++i)
        kids[i]->visit(renderer, world, childOpacity, color);
    draw(renderer, world, opacity, color);
    for (; i < kids.size(); ++i)
        kids[i]->visit(renderer, world, childOpacity, color);
}

// A plain node has no look of its own and serves to group and transform its children.
void Node::draw(Renderer&, const AffineTransform&, uint8_t, const Color3B&) {}

}  // namespace engine
