#pragma once
// One thing the player can buy, named by kind and indexes, with the game's own tests and
// operations behind it: every price, condition and effect comes from GameManager. Policies
// build lists of these; nothing here is cached.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GameManager;

namespace balance {

struct PurchaseItem {
    enum class Kind { StageItem, Powerup, Generator, Case, Killer };

    Kind kind = Kind::StageItem;
    int stage = 0;  // StageItem, Powerup
    int index = 0;  // Powerup item 0..2, Generator 1..4, Case 1..4

    static PurchaseItem stageItem(int stage) { return {Kind::StageItem, stage, 0}; }
    static PurchaseItem powerup(int stage, int item) { return {Kind::Powerup, stage, item}; }
    static PurchaseItem generator(int index) { return {Kind::Generator, 0, index}; }
    static PurchaseItem caseItem(int index) { return {Kind::Case, 0, index}; }
    static PurchaseItem killer() { return {Kind::Killer, 0, 0}; }

    uint64_t price(const GameManager& gm) const;
    bool canBuy(const GameManager& gm) const;
    /// Buys through the game's operation; false when the game refuses.
    bool buy(GameManager& gm) const;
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
