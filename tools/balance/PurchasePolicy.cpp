/*
 * Runs the buying loop shared by the policies and creates the policy that a configuration names.
 * act() keeps a target and its price between frames; the subclass picks the target in
 * chooseTarget() and hears of a purchase in bought(). A policy without a target stays idle until
 * invalidate() is called, so whoever changes the offer must call it.
 */
#include "PurchasePolicy.h"

#include "BestValuePolicy.h"
#include "GreedyPolicy.h"
#include "ScriptPolicy.h"
#include "game/GameManager.h"

namespace balance {

void PurchasePolicy::act(GameManager& gm, const OnBought& onBought) {
    // Several purchases may fit in one frame; each changes the offer.
    for (int guard = 0; guard < 1000; ++guard) {
        if (dirty_) {
            hasTarget_ = chooseTarget(gm, target_);
            if (hasTarget_)
                targetPrice_ = target_.price(gm);
            dirty_ = false;
        }
        if (!hasTarget_ || gm.getCurrentHeroNum() < targetPrice_)
            return;
        // Set before the attempt, so a purchase and a refusal both lead to a new choice of target.
        dirty_ = true;
        if (!target_.buy(gm))
            return;  // refused: look again next frame
        // The policy moves on before the caller reacts, so the callback sees its progress already
        // updated.
        bought(target_);
        if (onBought)
            onBought(target_);
    }
}

std::unique_ptr<PurchasePolicy> makePurchasePolicy(const SimConfig& config) {
    switch (config.strategy) {
        case StrategyKind::Greedy:
            return std::make_unique<GreedyPolicy>();
        case StrategyKind::BestValue:
            return std::make_unique<BestValuePolicy>(config.tapsPerSecond);
        case StrategyKind::Script:
            return std::make_unique<ScriptPolicy>(ScriptPolicy::load(config.scriptPath));
    }
    return std::make_unique<GreedyPolicy>();
}

const char* strategyName(StrategyKind kind) {
    switch (kind) {
        case StrategyKind::Greedy:
            return "greedy";
        case StrategyKind::BestValue:
            return "value";
        case StrategyKind::Script:
            return "script";
    }
    return "?";
}

}  // namespace balance
