#include "game/StageInfo.h"

#include "game/CountMath.h"

namespace {

bool validItem(int j) {
    return j >= 0 && j < POWERUP_ITEM_COUNT;
}

}  // namespace

void StageInfo::buyNextItem() {
    countmath::incrementSaturating(itemCount);
}

void StageInfo::buyPowerupItem(int j) {
    if (validItem(j))
        hasPowerupItem[static_cast<size_t>(j)] = true;
}

int StageInfo::getcurrentPowerupPhase() const {
    for (int j = POWERUP_ITEM_COUNT - 1; j >= 0; --j) {
        if (isPowerupItemSold(j))
            return j + 1;
    }
    return 0;
}

const StagePowerupData* StageInfo::getStagePowerupData(int j) const {
    if (stageIndex < 0 || stageIndex >= STAGE_COUNT || !validItem(j))
        return nullptr;
    return &s_stagePowerupData[static_cast<size_t>(stageIndex) * POWERUP_ITEM_COUNT + static_cast<size_t>(j)];
}

uint64_t StageInfo::getNextItemPrice() const {
    const StageData* data = getStageData();
    if (data == nullptr)
        return countmath::MAX_COUNT;
    uint64_t price = data->firstItemPrice;
    int32_t n = 0;
    // The price of a level follows from the one below it: go on from the last level asked, which
    // gives the same value as starting over (the level only ever drops when a save is loaded).
    if (priceLevel_ >= 0 && priceLevel_ <= itemCount) {
        n = priceLevel_;
        price = price_;
    }
    // Once saturated the price stays there, so the loop is short whatever the level.
    for (; n < itemCount && price != countmath::MAX_COUNT; ++n) {
        price = countmath::toCount(static_cast<double>(price) * data->priceRate);
    }
    priceLevel_ = itemCount;
    price_ = price;
    return price;
}

bool StageInfo::canBuyNextItem(uint64_t heroes) const {
    return heroes >= getNextItemPrice();
}

uint64_t StageInfo::getPowerupItemPrice(int j) const {
    const StagePowerupData* data = getStagePowerupData(j);
    return data != nullptr ? data->price : countmath::MAX_COUNT;
}

bool StageInfo::isPowerupItemUnlocked(int j) const {
    const StagePowerupData* data = getStagePowerupData(j);
    return data != nullptr && itemCount >= data->unlockItemCount;
}

bool StageInfo::canBuyPowerupItem(int j, uint64_t heroes) const {
    return validItem(j) && isPowerupItemUnlocked(j) && !isPowerupItemSold(j) &&
           heroes >= getPowerupItemPrice(j);
}

int StageInfo::getUnlockedPowerupItemNum() const {
    int n = 0;
    for (int j = 0; j < POWERUP_ITEM_COUNT; ++j) {
        if (isPowerupItemUnlocked(j))
            ++n;
    }
    return n;
}
