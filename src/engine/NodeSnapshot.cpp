/*
 * Turns a live node tree into plain values by depth-first recursion, so the result holds no
 * pointers back to the nodes. Each call copies one node's own state, then appends the snapshots of
 * its children, and the class name comes from the object's runtime type. Menus and menu items
 * report their enabled state; other nodes keep the default true.
 */
#include "engine/NodeSnapshot.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Node.h"
#include "engine/TransitionFade.h"

namespace engine {

std::string nodeTypeName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so the deleter must be std::free rather than
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails, the raw mangled name is used instead.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Only the class's own name: "engine::Sprite" -> "Sprite", "(anonymous namespace)::X" -> "X".
    const size_t colon = name.rfind("::");
    if (colon != std::string::npos)
        name = name.substr(colon + 2);
    return name;
}

NodeSnapshot snapshotTree(Node* node) {
    NodeSnapshot s;
    if (!node)
        return s;
    s.type = nodeTypeName(*node);
    s.name = node->getName();
    s.tag = node->getTag();
    s.visible = node->isVisible();
    s.shown = node->isShown();
    s.opacity = node->getOpacity();
    s.x = node->getPositionX();
    s.y = node->getPositionY();
    s.box = node->getWorldBoundingBox();
    s.text = node->getDescriptionText();
    if (auto* item = dynamic_cast<MenuItem*>(node))
        s.enabled = item->isEnabled();
    else if (auto* menu = dynamic_cast<Menu*>(node))
        s.enabled = menu->isEnabled();
    // A transition shows one of its scenes without owning it as a child; list it first.
    if (auto* t = dynamic_cast<TransitionFade*>(node)) {
        if (Scene* shown = t->getShownScene())
            s.children.push_back(snapshotTree(shown));
    }
    for (Node* c : node->getChildren())
        s.children.push_back(snapshotTree(c));
    return s;
}

}  // namespace engine
