#include "GreedyPolicy.h"

#include "game/GameManager.h"

namespace balance {

bool GreedyPolicy::chooseTarget(GameManager& gm, PurchaseItem& target) {
    bool found = false;
    uint64_t best = 0;
    for (const PurchaseItem& item : availableItems(gm)) {
        const uint64_t price = item.price(gm);
        if (!found || price < best) {  // ties keep the earlier item of the fixed order
            found = true;
            best = price;
            target = item;
        }
    }
    return found;
}

}  // namespace balance
