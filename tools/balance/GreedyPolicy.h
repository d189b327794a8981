#pragma once
// Cheapest first: always saves for the cheapest item on offer, whatever it does (stage items,
// powerup items, generators, cases and killers alike).

#include "PurchasePolicy.h"

namespace balance {

class GreedyPolicy : public PurchasePolicy {
protected:
    bool chooseTarget(GameManager& gm, PurchaseItem& target) override;
};

}  // namespace balance
