#pragma once
// A plain copy of the scene tree for the script driver's `dump` command and for tests: what each
// node is, where it is on screen and whether the player can see it. Main thread.

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class Node;

struct NodeSnapshot {
    /// The engine class name ("Sprite", "Label", ...) or the game class deriving from one.
    std::string type;
    std::string name;
    int tag = -1;
    bool visible = true;
    /// Visible together with all its ancestors.
    bool shown = true;
    int opacity = 255;
    float x = 0, y = 0;                  // position in the parent's space
    Rect box;                            // world bounding box in design points
    std::string text;                    // labels only
    bool enabled = true;                 // menus and menu items; true for other nodes
    std::vector<NodeSnapshot> children;  // in child (insertion) order
};

/// Copies the subtree rooted at `node` (null: an empty snapshot).
NodeSnapshot snapshotTree(Node* node);
/// The class name of a node as `type` reports it: namespaces dropped.
std::string nodeTypeName(const Node& node);

}  // namespace engine
