/*
 * Walks a node snapshot recursively, either to print it as JSON or to collect nodes by name.
 */
#include "app/SceneDump.h"

#include <nlohmann/json.hpp>

namespace app {

namespace {

// The ordered type keeps the keys in the order they are assigned here, so dumps of two runs
// compare line by line.
nlohmann::ordered_json toJson(const engine::NodeSnapshot& n) {
    nlohmann::ordered_json j;
    j["type"] = n.type;
    j["name"] = n.name;
    j["tag"] = n.tag;
    j["visible"] = n.visible;
    j["shown"] = n.shown;
    j["opacity"] = n.opacity;
    j["x"] = n.x;
    j["y"] = n.y;
    j["box"] = {n.box.origin.x, n.box.origin.y, n.box.size.width, n.box.size.height};
    j["text"] = n.text;
    j["enabled"] = n.enabled;
    auto children = nlohmann::ordered_json::array();
    for (const auto& c : n.children)
        children.push_back(toJson(c));
    j["children"] = std::move(children);
    return j;
}

void collect(const engine::NodeSnapshot& n, const std::string& name,
             std::vector<const engine::NodeSnapshot*>& out) {
    // A node that is not shown is left out, but its children are still searched.
    if (n.shown && n.name == name)
        out.push_back(&n);
    for (const auto& c : n.children)
        collect(c, name, out);
}

}  // namespace

std::string sceneToJson(const engine::NodeSnapshot& root) {
    // Texts are the game's own UTF-8; a broken byte must not abort a run, so it is replaced.
    return toJson(root).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The pointers lead into `root`, so they hold only while that snapshot lives unchanged; don't pass
// a temporary.
std::vector<const engine::NodeSnapshot*> findShownNodes(const engine::NodeSnapshot& root,
                                                        const std::string& name) {
    std::vector<const engine::NodeSnapshot*> out;
    collect(root, name, out);
    return out;
}

}  // namespace app
