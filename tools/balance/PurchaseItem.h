#pragma once
// One thing the player can buy, named by kind and indexes: the game's own item (toolkit/
// PurchaseItem.h), bought through the game's own purchase path (tryBuy), so every price,
// condition and effect comes from GameManager and the tool buys as the screens do. Policies
// build lists of these; nothing here is cached.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/PurchaseItem.h"

class GameManager;

namespace balance {

struct PurchaseItem : ::PurchaseItem {
    static PurchaseItem stageItem(int stage) { return {::PurchaseItem::stageItem(stage)}; }
    static PurchaseItem powerup(int stage, int item) { return {::PurchaseItem::powerup(stage, item)}; }
    static PurchaseItem generator(int index) { return {::PurchaseItem::generator(index)}; }
    static PurchaseItem caseItem(int index) { return {::PurchaseItem::caseItem(index)}; }
    static PurchaseItem killer() { return {::PurchaseItem::killer()}; }

    uint64_t price(const GameManager& gm) const { return purchasePrice(gm, *this); }
    bool canBuy(const GameManager& gm) const { return ::canBuy(gm, *this); }
    /// Buys through the game's purchase path, without its save and report (the run keeps the
    /// state in memory); false when the game refuses.
    bool buy(GameManager& gm) const { return tryBuy(gm, *this) == PurchaseOutcome::Bought; }
    /// Whether the tab that sells it is open in the current tutorial step: the stage dialog has
    /// a buy button from step 2, the powerup tab opens when the tutorial ends.
    bool sellable(const GameManager& gm) const;
    /// Whether enough heroes alone would make canBuy true now (it is unlocked, next in line,
    /// not yet sold, and there is room for it).
    bool available(const GameManager& gm) const;
    /// "stage 3", "powerup 3 1", "generator 2", "case 1", "killer": the script syntax.
    std::string name() const;

    bool operator==(const PurchaseItem&) const = default;
};

/// Every item that is available and sellable now, in a fixed order (stages, powerups,
/// generator, case, killer).
std::vector<PurchaseItem> availableItems(const GameManager& gm);

/// Parses the script syntax of name(); nullopt with a reason in `error` otherwise.
std::optional<PurchaseItem> parsePurchaseItem(const std::string& text, std::string* error);

}  // namespace balance
