#pragma once
// Where the home scene gets its tab layers from.
//
// The home field (HomeLayer), the powerup tab (PowerupLayer) and the status tab (StatusLayer) are
// separate classes in field/ and tabs/. The home scene never names them: it asks TabFactory for a
// new, not yet initialised layer of a tab, calls BaseLayer::initLayer on it, and reaches the few
// tab-specific operations through the role interfaces of tabs/ (HomeFieldTab, PowerupTab,
// StatusTab), which each tab class implements next to BaseLayer. A tab class is plugged in with
// one line in TabFactory.cpp.
//
// Main thread only.

#include <functional>

#include "tabs/BaseLayer.h"

class TabFactory {
public:
    /// Makes a tab layer: allocated and autoreleased, not yet initialised (the caller calls
    /// initLayer). Null while no class is plugged in for the tab.
    using Builder = std::function<BaseLayer*()>;

    static BaseLayer* create(TabType tab);
    /// Replaces the builder of one tab (tools and tests); an empty builder restores the built-in
    /// class.
    static void setBuilder(TabType tab, Builder builder);
};
