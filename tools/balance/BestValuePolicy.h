#pragma once
// Best production per price: saves for the item that adds the most heroes per second for each
// hero paid. The gain of a stage or powerup item is measured on a copy of the stage record
// under the game's generator multiplier; a generator gains its larger tap yield at the
// player's tapping rate, plus the multiplier of the next generator when buying it unlocks that
// one. Cases and killers add no production: they are bought whenever one costs at most a tenth
// of the heroes held, so that some protection grows with the economy.

#include "PurchasePolicy.h"

namespace balance {

class BestValuePolicy : public PurchasePolicy {
public:
    explicit BestValuePolicy(double tapsPerSecond) : tapsPerSecond_(tapsPerSecond) {}

    /// Heroes per second that buying `item` adds now; 0 for cases and killers.
    double productionGain(const GameManager& gm, const PurchaseItem& item) const;

protected:
    bool chooseTarget(GameManager& gm, PurchaseItem& target) override;

private:
    double tapsPerSecond_;
};

}  // namespace balance
