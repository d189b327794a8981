#pragma once
// How the simulated player spends heroes. A policy names the item it saves for; the simulation
// asks it once per frame and it buys, through the game's operations, whatever it can afford.
// The frame's usual answer is "not yet", which costs one comparison: the target is only
// recomputed after a purchase or when the simulation says that the offer may have changed.
// Owned by the simulation; main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PurchaseItem.h"
#include "SimConfig.h"

class GameManager;

namespace balance {

class PurchasePolicy {
public:
    virtual ~PurchasePolicy() = default;

    using OnBought = std::function<void(const PurchaseItem&)>;
    /// Buys what the policy wants and can afford now; `onBought` hears of each purchase at once,
    /// before the next one (so the caller can react as the screens do).
    void act(GameManager& gm, const OnBought& onBought);
    /// The offer may have changed (a tap unlocked a generator, a tutorial step, killers used up
    /// while away): the next act() looks again.
    void invalidate() { dirty_ = true; }
    /// Where the policy stands, for the summary; empty when there is nothing to say.
    virtual std::string status() const { return {}; }

protected:
    /// The item to save for next, or false when the policy wants nothing more now.
    virtual bool chooseTarget(GameManager& gm, PurchaseItem& target) = 0;
    /// Told after each purchase of the target.
    virtual void bought(const PurchaseItem&) {}

private:
    bool dirty_ = true;
    bool hasTarget_ = false;
    PurchaseItem target_;
    uint64_t targetPrice_ = 0;
};

/// The policy the configuration names; a script policy reads config.scriptPath and throws
/// std::runtime_error with "FILE:LINE: reason" for a bad script.
std::unique_ptr<PurchasePolicy> makePurchasePolicy(const SimConfig& config);

}  // namespace balance
