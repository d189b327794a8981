/*
 * Decides which items the player may be offered in a given game state, and turns items into script
 * text and back. The checks read the GameManager afresh on a call and keep nothing, so an answer
 * holds until the state next changes. availableItems() builds candidates and keeps those that pass
 * both sellable() and available(); neither looks at the heroes held. parsePurchaseItem() reads the
 * words that name() writes, but checks index ranges alone, so a parsed item may still be out of
 * reach in the game.
 */
#include "PurchaseItem.h"

#include <cstdlib>
#include <limits>
#include <sstream>

#include "game/GameManager.h"

namespace balance {

bool PurchaseItem::sellable(const GameManager& gm) const {
    // The comparison relies on the tutorial states being ordered numbers.
    if (kind == Kind::StageItem)
        return gm.getTutorialState() > TUTORIAL_STATE_STEP1;
    return gm.hasTutorialEnded();
}

bool PurchaseItem::available(const GameManager& gm) const {
    switch (kind) {
        case Kind::StageItem:
            if (gm.getStageInfo(stage) == nullptr)
                return false;
            // A price that left the count range can never be paid.
            if (gm.getNextStageItemPrice(stage) == std::numeric_limits<uint64_t>::max())
                return false;
            // A stage sells once it or the one before it is open: with only stage 0 open, stages 0
            // and 1 pass and stage 2 does not. Testing stage 0 first keeps stage - 1 from becoming
            // -1.
            return stage == 0 || gm.isStageUnlocked(stage) || gm.isStageUnlocked(stage - 1);
        case Kind::Powerup:
            if (gm.getStageInfo(stage) == nullptr || index < 0 || index >= POWERUP_ITEM_COUNT)
                return false;
            // The range checks above come first because both calls take the index as given.
            return gm.isStagePowerupItemUnlocked(stage, index) && !gm.isStagePowerupItemSold(stage, index);
        case Kind::Generator:
            // The generator count is the index of the last one bought, so with 2 only generator 3
            // is next in line.
            return index == gm.getCurrentGeneratorCount() + 1 &&
                   index < GameManager::getMaxGeneratorCount() && gm.isGeneratorUnlocked(index);
        // The case count is a number owned, not an index: with one case owned, the next is case 1,
        // hence no + 1 here.
        case Kind::Case:
            return index == gm.getCaseCount() && index < GameManager::getMaxCaseCount() &&
                   gm.isCaseUnlocked(index);
        case Kind::Killer:
            return gm.getCurrentKillerCount() < gm.getMaxKillerCount();
    }
    return false;
}

std::string PurchaseItem::name() const {
    switch (kind) {
        case Kind::StageItem:
            return "stage " + std::to_string(stage);
        case Kind::Powerup:
            return "powerup " + std::to_string(stage) + " " + std::to_string(index);
        case Kind::Generator:
            return "generator " + std::to_string(index);
        case Kind::Case:
            return "case " + std::to_string(index);
        case Kind::Killer:
            return "killer";
    }
    return "?";
}

std::vector<PurchaseItem> availableItems(const GameManager& gm) {
    std::vector<PurchaseItem> items;
    // Keeps the order of the calls below, which fixes the order of the returned list.
    auto consider = [&](const PurchaseItem& item) {
        if (item.sellable(gm) && item.available(gm))
            items.push_back(item);
    };
    for (int i = 0; i < STAGE_COUNT; ++i)
        consider(PurchaseItem::stageItem(i));
    for (int i = 0; i < STAGE_COUNT; ++i) {
        for (int j = 0; j < POWERUP_ITEM_COUNT; ++j)
            consider(PurchaseItem::powerup(i, j));
    }
    // After the last generator or case this index is one past the end; available() rejects it by
    // its range test.
    consider(PurchaseItem::generator(gm.getCurrentGeneratorCount() + 1));
    consider(PurchaseItem::caseItem(gm.getCaseCount()));
    consider(PurchaseItem::killer());
    return items;
}

namespace {

bool readIndex(std::istringstream& in, int low, int high, const char* what, int& out, std::string* error) {
    std::string word;
    if (!(in >> word)) {
        if (error)
            *error = std::string("missing ") + what;
        return false;
    }
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    // The whole word must be digits in range: "3a" stops at the "a", and a number too large for
    // long is clamped by strtol and then fails the range test. `out` is written only on success.
    if (end == word.c_str() || *end != '\0' || value < low || value > high) {
        if (error) {
            *error = std::string(what) + " must be a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not \"" + word + "\"";
        }
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

}  // namespace

std::optional<PurchaseItem> parsePurchaseItem(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::string word;
    if (!(in >> word)) {
        if (error)
            *error = "empty item";
        return std::nullopt;
    }
    PurchaseItem item;
    bool ok = true;
    if (word == "stage") {
        item.kind = PurchaseItem::Kind::StageItem;
        ok = readIndex(in, 0, STAGE_COUNT - 1, "stage", item.stage, error);
    } else if (word == "powerup") {
        item.kind = PurchaseItem::Kind::Powerup;
        // The && stops at the first bad index, so `error` keeps the reason for that one.
        ok = readIndex(in, 0, STAGE_COUNT - 1, "stage", item.stage, error) &&
             readIndex(in, 0, POWERUP_ITEM_COUNT - 1, "powerup item", item.index, error);
    } else if (word == "generator") {
        // Generator 0 and case 0 are owned from the start and cannot be bought.
        item.kind = PurchaseItem::Kind::Generator;
        ok = readIndex(in, 1, GameManager::getMaxGeneratorCount() - 1, "generator", item.index, error);
    } else if (word == "case") {
        item.kind = PurchaseItem::Kind::Case;
        ok = readIndex(in, 1, GameManager::getMaxCaseCount() - 1, "case", item.index, error);
    } else if (word == "killer") {
        item.kind = PurchaseItem::Kind::Killer;
    } else {
        if (error)
            *error = "unknown item \"" + word + "\" (stage, powerup, generator, case or killer)";
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    // Leftover words are refused, so "killer 2" is an error rather than one killer.
    if (in >> word) {
        if (error)
            *error = "unexpected \"" + word + "\" after " + item.name();
        return std::nullopt;
    }
    return item;
}

}  // namespace balance
