/*
 * Reads a purchase script into steps and feeds them to the buying loop in strict order. load()
 * reads the file and parse() checks it line by line, throwing at the first bad one. During the run
 * chooseTarget() offers the current step and bought() counts its repeats, so a step that is not on
 * offer holds back those after it.
 */
#include "ScriptPolicy.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/GameManager.h"

namespace balance {

namespace {

// Also keeps the repeat count small enough for the int in Step.
constexpr long kMaxRepeat = 1'000'000;

std::string trim(const std::string& s) {
    // Dropping "\r" lets scripts with Windows line endings parse. A blank string must return
    // early, as substr() would throw on npos.
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

}  // namespace

std::vector<ScriptPolicy::Step> ScriptPolicy::parse(const std::string& text, const std::string& origin) {
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        line = trim(line);
        if (line.empty())
            continue;
        // Always throws, so the code after a failed check can rely on that check, such as reading
        // *item below.
        const auto fail = [&](const std::string& why) {
            std::string message = origin;
            message += ':';
            message += std::to_string(number);
            message += ": ";
            message += why;
            throw std::runtime_error(message);
        };
        Step step;
        step.line = number;
        std::string itemText = line;
        const size_t lastSpace = line.find_last_of(" \t");
        // The line is trimmed, so a character follows the last space. "stage 3 x10" splits into
        // the item "stage 3" and the count 10; a line without a space goes to the item parser
        // whole.
        if (lastSpace != std::string::npos && line[lastSpace + 1] == 'x') {
            const std::string repeat = line.substr(lastSpace + 2);
            char* end = nullptr;
            const long n = std::strtol(repeat.c_str(), &end, 10);
            if (repeat.empty() || *end != '\0' || n < 1 || n > kMaxRepeat) {
                fail("repeat count must be x1 to x" + std::to_string(kMaxRepeat) + ", not \"" +
                     line.substr(lastSpace + 1) + "\"");
            }
            step.count = static_cast<int>(n);
            itemText = trim(line.substr(0, lastSpace));
        }
        std::string error;
        const std::optional<PurchaseItem> item = parsePurchaseItem(itemText, &error);
        if (!item)
            fail(error);
        // Once bought, these are no longer available, so a second round would wait forever. x1 is
        // accepted.
        if (step.count > 1 &&
            (item->kind == PurchaseItem::Kind::Generator || item->kind == PurchaseItem::Kind::Case ||
             item->kind == PurchaseItem::Kind::Powerup)) {
            fail(item->name() + " can be bought only once");
        }
        step.item = *item;
        steps.push_back(step);
    }
    return steps;
}

std::vector<ScriptPolicy::Step> ScriptPolicy::load(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error(path + ": cannot open the purchase script");
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        throw std::runtime_error(path + ": cannot read the purchase script");
    return parse(text.str(), path);
}

bool ScriptPolicy::chooseTarget(GameManager& gm, PurchaseItem& target) {
    // Past the last step there is no target, and the player buys nothing more.
    if (next_ >= steps_.size())
        return false;
    target = steps_[next_].item;
    // Not on offer yet (a tab still closed in the tutorial, a generator not unlocked): wait.
    return target.sellable(gm) && target.available(gm);
}

std::string ScriptPolicy::status() const {
    const std::string total = std::to_string(steps_.size());
    if (next_ >= steps_.size())
        return "done, all " + total + " steps";
    const Step& step = steps_[next_];
    std::string text = "waiting at line " + std::to_string(step.line) + " (" + step.item.name();
    if (step.count > 1)
        text += " x" + std::to_string(step.count) + ", " + std::to_string(doneInStep_) + " done";
    return text + "), " + std::to_string(steps_.size() - next_) + " of " + total + " steps left";
}

void ScriptPolicy::bought(const PurchaseItem&) {
    // Called only after chooseTarget() offered this step, so next_ is in range. With x3 the step
    // ends at the third purchase, and the count restarts for the next step.
    if (++doneInStep_ >= steps_[next_].count) {
        ++next_;
        doneInStep_ = 0;
    }
}

}  // namespace balance
