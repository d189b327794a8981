/*
 * Turns a PurchaseItem into the matching GameManager calls for price, check and purchase, and into
 * an analytics name. tryBuy() chains canBuy() and buyOnce() and then explains a refusal;
 * purchaseReportName() is meant for afterwards, as it reads counts the purchase has changed. A new
 * kind needs a case in each of the four switches and a row in kReportNames.
 */
#include "toolkit/PurchaseItem.h"

#include <limits>

#include "game/GameManager.h"

uint64_t purchasePrice(const GameManager& gm, const PurchaseItem& item) {
    using Kind = PurchaseItem::Kind;
    switch (item.kind) {
        case Kind::StageItem:
            return gm.getNextStageItemPrice(item.stage);
        case Kind::Powerup:
            return gm.getStagePowerupItemPrice(item.stage, item.index);
        case Kind::Generator:
            // Generator and case prices come from static functions, so they do not depend on the
            // state of gm, unlike the other three.
            return GameManager::getGeneratorPrice(item.index);
        case Kind::Case:
            return GameManager::getCasePrice(item.index);
        case Kind::Killer:
            return gm.getNextKillerPrice();
    }
    // Reached only by a kind outside the enum; the largest value keeps such an item from looking
    // cheap or free.
    return std::numeric_limits<uint64_t>::max();
}

bool canBuy(const GameManager& gm, const PurchaseItem& item) {
    using Kind = PurchaseItem::Kind;
    switch (item.kind) {
        case Kind::StageItem:
            return gm.canBuyNextStageItem(item.stage);
        case Kind::Powerup:
            return gm.canBuyStagePowerupItem(item.stage, item.index);
        case Kind::Generator:
            return gm.canBuyGenerator(item.index);
        case Kind::Case:
            return gm.canBuyCase(item.index);
        case Kind::Killer:
            return gm.canBuyNextKiller();
    }
    return false;
}

namespace {

// Expects canBuy() to have been asked first, but its result still counts: false means GameManager
// refused the purchase.
bool buyOnce(GameManager& gm, const PurchaseItem& item) {
    using Kind = PurchaseItem::Kind;
    switch (item.kind) {
        case Kind::StageItem:
            return gm.buyNextStageItem(item.stage);
        case Kind::Powerup:
            return gm.buyStagePowerupItem(item.stage, item.index);
        case Kind::Generator:
            return gm.buyGenerator(item.index);
        case Kind::Case:
            return gm.buyCase(item.index);
        case Kind::Killer:
            return gm.buyNextKiller();
    }
    return false;
}

// The analytics names: a prefix, then the indexes or the count the purchase made, in one table.
struct ReportName {
    PurchaseItem::Kind kind;
    const char* prefix;
};
// The separator belongs to the prefix: "generator_" with index 2 gives "generator_2", while "case"
// with index 3 gives "case3".
constexpr ReportName kReportNames[] = {
    {PurchaseItem::Kind::StageItem, "stageItem_"}, {PurchaseItem::Kind::Powerup, "powerupItem_"},
    {PurchaseItem::Kind::Generator, "generator_"}, {PurchaseItem::Kind::Case, "case"},
    {PurchaseItem::Kind::Killer, "killer"},
};

}  // namespace

PurchaseOutcome tryBuy(GameManager& gm, const PurchaseItem& item) {
    if (canBuy(gm, item) && buyOnce(gm, item))
        return PurchaseOutcome::Bought;
    // Only a refused purchase gets here, so buying the last possible killer still returns Bought.
    // With 5 of 5 held the next try is Full, whatever the hero count; with 3 of 5 a refusal is
    // ShortOfHeroes.
    if (item.kind == PurchaseItem::Kind::Killer && gm.getCurrentKillerCount() >= gm.getMaxKillerCount())
        return PurchaseOutcome::Full;
    return PurchaseOutcome::ShortOfHeroes;
}

std::string purchaseReportName(const GameManager& gm, const PurchaseItem& item) {
    std::string name;
    for (const ReportName& r : kReportNames) {
        if (r.kind == item.kind)
            name = r.prefix;
    }
    const auto n = [](int v) { return std::to_string(v); };
    switch (item.kind) {
        case PurchaseItem::Kind::StageItem:
            // The count is read now, after the purchase: going from 6 to 7 on stage 0 reports
            // "stageItem_0_7". Called before buying, it would report 6.
            return name + n(item.stage) + "_" + n(gm.getStageItemCount(item.stage));
        case PurchaseItem::Kind::Powerup:
            return name + n(item.stage) + "_" + n(item.index);
        case PurchaseItem::Kind::Generator:
        case PurchaseItem::Kind::Case:
            return name + n(item.index);
        case PurchaseItem::Kind::Killer:
            return name + n(gm.getCurrentKillerCount());
    }
    return name;
}
