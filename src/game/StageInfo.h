#pragma once
// Progress of one production stage: its level (items bought) and its three powerup items.
// GameManager owns the ten records for the life of the process; screens get non-owning pointers
// through GameManager::getStageInfo. Prices and speeds are computed from the balance tables on
// every call, nothing is cached. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/BalanceData.h"

class StageInfo {
public:
    StageInfo() = default;
    explicit StageInfo(int index) : stageIndex(index) {}

    int getStageIndex() const { return stageIndex; }
    int getItemCount() const { return itemCount; }
    /// Raises the level by one; the caller has checked and paid the price.
    void buyNextItem();

    static int getMaxPowerupItemCount() { return POWERUP_ITEM_COUNT; }
    /// False for j outside 0..2.
    bool isPowerupItemSold(int j) const {
        return j >= 0 && j < POWERUP_ITEM_COUNT && hasPowerupItem[static_cast<size_t>(j)];
    }
    /// Marks item j bought; the caller has checked and paid the price. Ignores j outside 0..2.
    void buyPowerupItem(int j);
    /// 1 + the highest item bought, 0 when none is.
    int getcurrentPowerupPhase() const;

    /// Null for a record outside the tables (a default-constructed stage, j outside 0..2).
    const StageData* getStageData() const {
        return stageIndex >= 0 && stageIndex < STAGE_COUNT ? &s_stageData[stageIndex] : nullptr;
    }
    const StagePowerupData* getStagePowerupData(int j) const;

    /// Each step truncates price x priceRate; saturates at 2^64 - 1 once it leaves the range.
    uint64_t getNextItemPrice() const;
    bool canBuyNextItem(uint64_t heroes) const;
    uint64_t getPowerupItemPrice(int j) const;
    bool isPowerupItemUnlocked(int j) const;
    bool canBuyPowerupItem(int j, uint64_t heroes) const;
    int getUnlockedPowerupItemNum() const;
    /// Best multiplier among the items bought (they do not stack), at least 1.0.
    double getPowerupItemBonus() const {
        double m = 1.0;
        if (stageIndex < 0 || stageIndex >= STAGE_COUNT)
            return m;
        const StagePowerupData* items =
            &s_stagePowerupData[static_cast<size_t>(stageIndex) * POWERUP_ITEM_COUNT];
        for (size_t j = 0; j < POWERUP_ITEM_COUNT; ++j) {
            if (hasPowerupItem[j] && items[j].bonusValue > m)
                m = items[j].bonusValue;
        }
        return m;
    }
    /// Heroes per second before the generator, review and boost multipliers. Inline: the frame
    /// sums it over every stage.
    double getProdSpeed() const {
        const StageData* data = getStageData();
        if (data == nullptr)
            return 0.0;
        return data->prodSpeedPerItem * static_cast<double>(itemCount) * getPowerupItemBonus();
    }

private:
    friend class SavedFields;  // loading overwrites the record in place
    friend class GameManager;  // its production cache compares the records as they are

    int32_t stageIndex = -1;
    int32_t itemCount = 0;
    std::array<bool, POWERUP_ITEM_COUNT> hasPowerupItem{};

    // Not saved: the next item's price at level priceLevel_ (-1: none yet).
    mutable int32_t priceLevel_ = -1;
    mutable uint64_t price_ = 0;
};
