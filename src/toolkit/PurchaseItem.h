#pragma once
// One thing the player can buy, named by kind and indexes, and the rules' side of buying it: the
// price, the check and the purchase all come from GameManager, and the name under which a
// purchase is reported to analytics comes from one table. The screens buy through toolkit/
// Purchase.h, which adds the save and the report; the balance simulator calls tryBuy directly,
// so the tool and the game buy alike.
//
// Main thread only.

#include <cstdint>
#include <string>

class GameManager;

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

    bool operator==(const PurchaseItem&) const = default;
};

/// How a purchase ended.
enum class PurchaseOutcome {
    Bought,
    ShortOfHeroes,  // refused for any reason but a full stock: too few heroes, locked, sold
    Full,           // the player already holds the most there can be (killers)
};

/// The price in heroes of the item now.
uint64_t purchasePrice(const GameManager& gm, const PurchaseItem& item);
/// Whether the rules would sell it now.
bool canBuy(const GameManager& gm, const PurchaseItem& item);
/// Checks and buys on `gm`; nothing is saved or reported.
PurchaseOutcome tryBuy(GameManager& gm, const PurchaseItem& item);
/// The analytics name of a purchase just made on `gm`: "generator_2", "case3",
/// "powerupItem_4_1", "killer5" (the count now held), "stageItem_0_7" (the level now).
std::string purchaseReportName(const GameManager& gm, const PurchaseItem& item);
