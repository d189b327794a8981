#pragma once
// Runs the actions of every node, once per frame before the node updates. It retains each running
// action and its node; a finished action is stopped and released. Actions added during the frame
// start in the next frame; actions removed during the frame (by a call that stops them or removes
// their node) are not stepped again. A node that is not active (outside the running scene or
// paused) keeps its actions frozen. Main thread only.

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();

    void addAction(Action* action, Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;        // null once every action is gone
        std::vector<Action*> actions;  // null slots are removed actions
    };

    Entry* find(const Node* target);
    const Entry* find(const Node* target) const;
    void releaseSlot(Entry& e, size_t i);
    void compact();

    std::vector<Entry> entries_;
    std::unordered_map<const Node*, size_t> index_;
    std::vector<size_t> counts_;  // actions per entry when the frame began
    bool locked_ = false;
    bool holes_ = false;  // some slot was emptied since the last compact
};

}  // namespace engine
