#include "toolkit/Purchase.h"

#include "bridge/Native.h"
#include "engine/Log.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"

PurchaseOutcome buy(const PurchaseItem& item) {
    GameManager* gm = getGameManager();
    const PurchaseOutcome outcome = tryBuy(*gm, item);
    if (outcome != PurchaseOutcome::Bought)
        return outcome;
    // Nothing is written while the tutorial runs; past it, a refused write is worth a line.
    if (!getSaveManager()->save() && gm->hasTutorialEnded())
        engine::log("purchase: " + purchaseReportName(*gm, item) + " is not saved yet");
    Native_AnalyticsBuyItem(purchaseReportName(*gm, item));
    return outcome;
}
