/*
 * Picks the purchase to save for by comparing how much production each item on offer adds per hero
 * of its price. chooseTarget first looks for a cheap case or killer and takes it at once;
 * otherwise it asks productionGain about each item and keeps the best ratio. The gain is an
 * estimate for the present state, so it must be worked out afresh at each choice.
 */
#include "BestValuePolicy.h"

#include "game/GameManager.h"

namespace balance {

double BestValuePolicy::productionGain(const GameManager& gm, const PurchaseItem& item) const {
    switch (item.kind) {
        case PurchaseItem::Kind::StageItem:
        case PurchaseItem::Kind::Powerup: {
            const StageInfo* current = gm.getStageInfo(item.stage);
            if (current == nullptr)
                return 0.0;
            StageInfo after = *current;
            if (item.kind == PurchaseItem::Kind::StageItem) {
                after.buyNextItem();
            } else {
                after.buyPowerupItem(item.index);
            }
            return (after.getProdSpeed() - current->getProdSpeed()) * gm.getCurrentBonusValue() *
                   gm.getReviewBonusCoef();
        }
        case PurchaseItem::Kind::Generator: {
            const GeneratorData* now = gm.getCurrentGeneratorData();
            const GeneratorData* next = GameManager::getGeneratorData(item.index);
            if (now == nullptr || next == nullptr)
                return 0.0;
            // Going from 3 to 5 heroes per tap at 5 taps a second gives a gain of 10 a second.
            double gain = static_cast<double>(next->tapHeroNum - now->tapHeroNum) * tapsPerSecond_;
            const GeneratorData* following = GameManager::getGeneratorData(item.index + 1);
            if (following != nullptr && gm.getTotalTapGeneratorCount() >= following->unlockTapCount) {
                // Only the part above 1 is new: a bonus of 1.5 on a production of 200 adds 100.
                gain += gm.getTotalHeroProdSpeedWithoutBoost() * (following->bonusValue - 1.0);
            }
            return gain;
        }
        case PurchaseItem::Kind::Case:
        case PurchaseItem::Kind::Killer:
            return 0.0;
    }
    return 0.0;
}

bool BestValuePolicy::chooseTarget(GameManager& gm, PurchaseItem& target) {
    const std::vector<PurchaseItem> items = availableItems(gm);
    const uint64_t held = gm.getCurrentHeroNum();
    for (const PurchaseItem& item : items) {
        const bool protection =
            item.kind == PurchaseItem::Kind::Case || item.kind == PurchaseItem::Kind::Killer;
        // Integer division rounds down: with 95 heroes held the limit is 9, so a price of 10 has
        // to wait. The first match in list order wins.
        if (protection && item.price(gm) <= held / 10) {
            target = item;
            return true;
        }
    }
    bool found = false;
    double bestRatio = 0.0;
    for (const PurchaseItem& item : items) {
        const double gain = productionGain(gm, item);
        // Items without a gain are never saved for; if none has one, the result is false and
        // target is left untouched.
        if (gain <= 0.0)
            continue;
        const uint64_t price = item.price(gm);
        // A free item counts as costing 1, which avoids a division by zero.
        const double ratio = gain / static_cast<double>(price == 0 ? 1 : price);
        // A gain of 10 for 100 heroes (0.1) beats 30 for 600 (0.05). On equal ratios the earlier
        // item stays.
        if (!found || ratio > bestRatio) {
            found = true;
            bestRatio = ratio;
            target = item;
        }
    }
    return found;
}

}  // namespace balance
