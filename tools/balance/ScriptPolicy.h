#pragma once
// A purchase script: the items to buy, in order, each bought as soon as the game sells it and
// the heroes suffice. After the last line the player buys nothing more.
//
// Format, one step a line, `#` starts a comment, blank lines are ignored:
//   stage S [xN]          the next item of stage S (0..9); the first one opens the stage
//   powerup S J [xN]      powerup item J (0..2) of stage S
//   generator G           generator G (1..4)
//   case K                case K (1..4)
//   killer [xN]           the next killer
// xN repeats the step N times (1..1000000).

#include <string>
#include <vector>

#include "PurchasePolicy.h"

namespace balance {

class ScriptPolicy : public PurchasePolicy {
public:
    struct Step {
        PurchaseItem item;
        int count = 1;
        int line = 0;  // in the script, from 1
    };

    explicit ScriptPolicy(std::vector<Step> steps) : steps_(std::move(steps)) {}

    /// Reads a script file; throws std::runtime_error with "FILE:LINE: reason".
    static std::vector<Step> load(const std::string& path);
    /// Parses script text; `origin` names it in errors.
    static std::vector<Step> parse(const std::string& text, const std::string& origin);

    /// Steps not yet done, the current one included.
    size_t remainingSteps() const { return steps_.size() - next_; }
    /// "done, all 12 steps" or "waiting at line 7 (stage 3 x10, 4 done), 6 of 12 steps left".
    std::string status() const override;

protected:
    bool chooseTarget(GameManager& gm, PurchaseItem& target) override;
    void bought(const PurchaseItem& item) override;

private:
    std::vector<Step> steps_;
    size_t next_ = 0;
    int doneInStep_ = 0;
};

}  // namespace balance
