#pragma once
// The script driver's view of the scene tree: the `dump` JSON and the lookup behind `tapnode`,
// both over engine::NodeSnapshot. Pure functions; main thread (the snapshot is taken there).

#include <string>
#include <vector>

#include "engine/NodeSnapshot.h"

namespace app {

/// `{type, name, tag, visible, shown, opacity, x, y, box: [x, y, w, h], text, enabled, children}`
/// for the node and, recursively, its children; pretty-printed.
std::string sceneToJson(const engine::NodeSnapshot& root);

/// The shown nodes called `name`, in depth-first child order (a node before its children).
std::vector<const engine::NodeSnapshot*> findShownNodes(const engine::NodeSnapshot& root,
                                                        const std::string& name);

}  // namespace app
