/*
 * Keeps one entry per node with its actions, and a map from node to entry position. Removing an
 * action only empties its slot; compact closes the gaps later. While update walks the entries,
 * locked_ holds compact back, so positions stay valid even when a step adds or removes actions. An
 * entry owns one reference on its node, given back in compact, and one on each action, given back
 * in releaseSlot.
 */
#include "engine/ActionManager.h"

#include "engine/Action.h"
#include "engine/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

// The pointer holds only until entries_ grows or is compacted.
ActionManager::Entry* ActionManager::find(const Node* target) {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

const ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target)
        return;
    action->retain();
    Entry* e = find(target);
    if (!e) {
        target->retain();
        index_[target] = entries_.size();
        entries_.push_back({target, {}});
        e = &entries_.back();
    }
    e->actions.push_back(action);
    // Listed before it starts, so that a lookup by tag made during the start already finds it.
    action->startWithTarget(target);
}

// The slot is emptied before stop runs, so a removal made from inside stop skips it instead of
// releasing the action twice. An action that has already lost its target is not stopped again.
void ActionManager::releaseSlot(Entry& e, size_t i) {
    Action* a = e.actions[i];
    if (!a)
        return;
    e.actions[i] = nullptr;
    holes_ = true;
    if (a->getTarget())
        a->stop();
    a->release();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            releaseSlot(*e, i);
            break;
        }
    }
    if (!locked_)
        compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e)
        return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        releaseSlot(*e, i);
    if (!locked_)
        compact();
}

void ActionManager::removeAllActions() {
    // By index: stopping an action may run code that adds others.
    for (size_t k = 0; k < entries_.size(); ++k) {
        for (size_t i = 0; i < entries_[k].actions.size(); ++i)
            releaseSlot(entries_[k], i);
    }
    if (!locked_)
        compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e)
        return nullptr;
    for (Action* a : e->actions) {
        if (a && a->getTag() == tag)
            return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e)
        return 0;
    size_t n = 0;
    for (Action* a : e->actions)
        n += a != nullptr;
    return n;
}

void ActionManager::update(float dt) {
    locked_ = true;
    // Sizes are taken before the first step, so later additions wait for the next frame. If a node
    // begins with 2 actions and the first adds a third, only slots 0 and 1 are visited.
    const size_t nEntries = entries_.size();
    counts_.resize(nEntries);
    for (size_t k = 0; k < nEntries; ++k)
        counts_[k] = entries_[k].actions.size();
    for (size_t k = 0; k < nEntries; ++k) {
        Node* target = entries_[k].target;
        if (!target || !target->isActive())
            continue;
        const size_t nActions = counts_[k];
        for (size_t i = 0; i < nActions; ++i) {
            // Index again each time: a step may add actions and grow the vectors.
            Action* a = entries_[k].actions[i];
            if (!a)
                continue;
            if (!target->isActive())
                break;  // a call paused the node or took it off the scene
            // The step may remove this very action; the guard keeps it alive until the slot has
            // been compared below.
            RefGuard keep(a);
            a->step(dt);
            if (entries_[k].actions[i] == a && a->isDone())
                releaseSlot(entries_[k], i);
        }
    }
    locked_ = false;
    compact();
}

void ActionManager::compact() {
    if (!holes_)
        return;
    holes_ = false;
    bool changed = false;
    std::vector<Node*> emptied;
    for (Entry& e : entries_) {
        std::erase(e.actions, nullptr);
        if (e.actions.empty() && e.target) {
            emptied.push_back(e.target);
            e.target = nullptr;
            changed = true;
        }
    }
    if (changed) {
        std::erase_if(entries_, [](const Entry& e) { return e.target == nullptr; });
        // Erasing shifts the entries behind the gap, so the positions in the map are rebuilt from
        // scratch.
        index_.clear();
        for (size_t i = 0; i < entries_.size(); ++i)
            index_[entries_[i].target] = i;
    }
    // Released last: a node's destructor comes back here to remove its (already gone) actions.
    for (Node* n : emptied)
        n->release();
}

}  // namespace engine
