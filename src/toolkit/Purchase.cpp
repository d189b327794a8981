#include "toolkit/Purchase.h"

#include "bridge/Native.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"

PurchaseOutcome buy(const PurchaseItem& item) {
    GameManager* gm = getGameManager();
    const PurchaseOutcome outcome = tryBuy(*gm, item);
    if (outcome != PurchaseOutcome::Bought)
        return outcome;
    // The store tells the player when saving is off; a refused write after the tutorial is
    // logged once per moment.
    getSaveManager()->saveAt(item.kind == PurchaseItem::Kind::StageItem ? "a stage item purchase"
                                                                        : "a purchase");
    Native_AnalyticsBuyItem(purchaseReportName(*gm, item));
    return outcome;
}
