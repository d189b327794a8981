#include "scenes/TabFactory.h"

#include <array>
#include <utility>

#include "field/HomeLayer.h"
#include "tabs/PowerupLayer.h"
#include "tabs/StatusLayer.h"

namespace {

// The tab classes of the game, one line each. A tab whose class has not been written yet answers
// null, and the home scene runs without that tab (its button does nothing).
BaseLayer* createBuiltIn(TabType tab) {
    switch (tab) {
        case TabType::HOME:
            return HomeLayer::create();
        case TabType::POWERUP:
            return PowerupLayer::create();
        case TabType::STATUS:
            return StatusLayer::create();
    }
    return nullptr;
}

std::array<TabFactory::Builder, 3>& overrides() {
    static std::array<TabFactory::Builder, 3> builders;
    return builders;
}

size_t slot(TabType tab) {
    return static_cast<size_t>(static_cast<int>(tab) - 1);
}

bool valid(TabType tab) {
    return tab == TabType::HOME || tab == TabType::POWERUP || tab == TabType::STATUS;
}

}  // namespace

BaseLayer* TabFactory::create(TabType tab) {
    if (!valid(tab))
        return nullptr;
    const Builder& builder = overrides()[slot(tab)];
    return builder ? builder() : createBuiltIn(tab);
}

void TabFactory::setBuilder(TabType tab, Builder builder) {
    if (valid(tab))
        overrides()[slot(tab)] = std::move(builder);
}
