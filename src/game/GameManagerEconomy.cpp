// Generators, cases, killers, stages and the production speed.

#include <algorithm>
#include <cstdint>

#include "game/CountMath.h"
#include "game/GameManager.h"

using countmath::mulSaturating;

// --- Balance tables ---

const GeneratorData* GameManager::getGeneratorData(int index) {
    // Null is an expected answer: asking for the generator after the last one lands here, and
    // callers take it as "there is no such generator".
    if (index < 0 || index >= GENERATOR_COUNT)
        return nullptr;
    return &s_generatorData[index];
}

const GeneratorData* GameManager::getCurrentGeneratorData() const {
    const GeneratorData* data = getGeneratorData(generatorNum);
    // A generatorNum outside the table falls back to the first entry, so tapGenerator can use the
    // result without a null check.
    return data != nullptr ? data : &s_generatorData[0];
}

uint64_t GameManager::getGeneratorPrice(int index) {
    const GeneratorData* data = getGeneratorData(index);
    // The largest count stands for "not for sale", yet a held count at that maximum would still
    // meet it. The range and unlock tests in canBuyGenerator are what rule such an index out.
    if (data == nullptr)
        return countmath::MAX_COUNT;
    // Sign-extended: a negative table price would read as a huge one, never as a free one.
    return static_cast<uint64_t>(static_cast<int64_t>(data->price));
}

const EnemyData* GameManager::getCurrentEnemyData() const {
    return getEnemyData(appearingEnemyType);
}

// --- Generators ---

bool GameManager::isGeneratorSold(int i) const {
    // generatorNum is an index, not a count: at 0 the first generator is already owned.
    return generatorNum >= i;
}

bool GameManager::isGeneratorUnlocked(int i) const {
    // Only the generator right after the highest owned one can open early. The sum is made in 64
    // bits so that a generatorNum at the int limit does not overflow.
    if (i > int64_t{generatorNum} + 1)
        return false;
    const GeneratorData* data = getGeneratorData(i);
    return data != nullptr && totalTapGeneratorCount >= data->unlockTapCount;
}

bool GameManager::canBuyGenerator(int i) const {
    // Unlocked and not sold together leave just i == generatorNum + 1, which is why buyGenerator
    // can add one instead of storing i.
    return i < GENERATOR_COUNT && isGeneratorUnlocked(i) && !isGeneratorSold(i) &&
           currentHeroNum >= getGeneratorPrice(i);
}

bool GameManager::buyGenerator(int i) {
    if (!canBuyGenerator(i))
        return false;
    subHeroNum(getGeneratorPrice(i));
    generatorNum += 1;
    return true;
}

int GameManager::getUnlockedGeneratorNum() const {
    int n = 0;
    for (int i = 0; i < GENERATOR_COUNT; ++i) {
        if (isGeneratorUnlocked(i))
            ++n;
    }
    return n;
}

double GameManager::getCurrentBonusValue() const {
    // isGeneratorUnlocked(i) spelled out: the frame asks for this once per update.
    double value = 1.0;
    // Bonuses multiply, and an unlocked generator counts even before it is bought: with
    // generatorNum 2, entries 0 to 3 are tested, each against its own tap count.
    for (int i = 0; i < GENERATOR_COUNT && i <= int64_t{generatorNum} + 1; ++i) {
        if (totalTapGeneratorCount >= s_generatorData[i].unlockTapCount)
            value *= s_generatorData[i].bonusValue;
    }
    return value;
}

uint64_t GameManager::tapGenerator() {
    const uint64_t n = getCurrentGeneratorData()->tapHeroNum;
    addHeroNum(n);
    // This count also decides which generators are unlocked, so a single tap can raise the bonus
    // and with it the production speed of every stage.
    countmath::incrementSaturating(totalTapGeneratorCount);
    totalHeroNumByTap = countmath::addSaturating(totalHeroNumByTap, n);
    return n;
}

// --- Cases and killers ---

uint64_t GameManager::getCasePrice(int k) {
    uint64_t price = 1000;
    // Each case costs a hundred times the one before, so k = 2 gives 1000 * 100 * 100 =
    // 10,000,000. Stopping at the saturated value spares a large k the remaining steps.
    for (int n = 0; n < k && price != countmath::MAX_COUNT; ++n)
        price = mulSaturating(price, 100);
    return price;
}

bool GameManager::isCaseUnlocked(int k) const {
    return caseNum >= k;
}

bool GameManager::isCaseSold(int k) const {
    // Unlike generatorNum, caseNum is a count. Case k is sold below it and unlocked up to it, so
    // only k == caseNum can be bought.
    return k < caseNum;
}

bool GameManager::canBuyCase(int k) const {
    return k < CASE_COUNT && isCaseUnlocked(k) && !isCaseSold(k) && currentHeroNum >= getCasePrice(k);
}

bool GameManager::buyCase(int k) {
    if (!canBuyCase(k))
        return false;
    subHeroNum(getCasePrice(k));
    caseNum += 1;
    return true;
}

int GameManager::getMaxKillerCount() const {
    // Each case holds two killers, so three cases allow six. Doubling in 64 bits and capping
    // afterwards avoids int overflow.
    return static_cast<int>(std::min<int64_t>(int64_t{2} * caseNum, INT32_MAX));
}

uint64_t GameManager::getNextKillerPrice() const {
    uint64_t price = 100;
    // The price depends on the killers held now, not on those ever bought: with three held it is
    // 100,000. When the background replay uses one up, the next becomes ten times cheaper.
    for (int n = 0; n < killerNum && price != countmath::MAX_COUNT; ++n) {
        price = mulSaturating(price, 10);
    }
    return price;
}

bool GameManager::canBuyNextKiller() const {
    return killerNum < getMaxKillerCount() && currentHeroNum >= getNextKillerPrice();
}

bool GameManager::buyNextKiller() {
    if (!canBuyNextKiller())
        return false;
    // The price is read from killerNum, so payment must come before the increment; the other order
    // would charge for the killer after this one.
    subHeroNum(getNextKillerPrice());
    killerNum += 1;
    return true;
}

// --- Stages ---

StageInfo* GameManager::getStageInfo(int i) {
    if (i < 0 || i >= STAGE_COUNT)
        return nullptr;
    return &stageInfos[static_cast<size_t>(i)];
}

const StageInfo* GameManager::getStageInfo(int i) const {
    if (i < 0 || i >= STAGE_COUNT)
        return nullptr;
    return &stageInfos[static_cast<size_t>(i)];
}

bool GameManager::isStageUnlocked(int i) const {
    const StageInfo* stage = getStageInfo(i);
    // Owning at least one item is what makes a stage unlocked; there is no separate flag to keep
    // in step.
    return stage != nullptr && stage->getItemCount() > 0;
}

int GameManager::getUnlockedStageCount() const {
    int n = 0;
    // Counts the unbroken run from stage 0 and stops at the first gap, whereas
    // getMaxUnlockedStageIndex searches from the top. With stages 0, 1 and 3 unlocked, this gives
    // 2 and the other gives 3.
    while (n < STAGE_COUNT && isStageUnlocked(n))
        ++n;
    return n;
}

int GameManager::getMaxUnlockedStageIndex() const {
    for (int i = STAGE_COUNT - 1; i >= 0; --i) {
        if (isStageUnlocked(i))
            return i;
    }
    // Nothing unlocked also gives 0, so the result is a valid stage index in every case; the enemy
    // table lookup relies on that.
    return 0;
}

int GameManager::getStageItemCount(int i) const {
    const StageInfo* stage = getStageInfo(i);
    return stage != nullptr ? stage->getItemCount() : 0;
}

uint64_t GameManager::getNextStageItemPrice(int i) const {
    const StageInfo* stage = getStageInfo(i);
    return stage != nullptr ? stage->getNextItemPrice() : countmath::MAX_COUNT;
}

bool GameManager::canBuyNextStageItem(int i) const {
    const StageInfo* stage = getStageInfo(i);
    if (stage == nullptr)
        return false;
    if (currentHeroNum < stage->getNextItemPrice())
        return false;
    // Stage 0 is open from the start and a stage already begun stays open. Any other needs an item
    // in the stage before it.
    if (i == 0 || stage->getItemCount() > 0)
        return true;
    return isStageUnlocked(i - 1);
}

bool GameManager::buyNextStageItem(int i) {
    if (!canBuyNextStageItem(i))
        return false;
    StageInfo* stage = getStageInfo(i);
    // Payment comes before buyNextItem because the price asked for is that of the next item, which
    // depends on what the stage already has.
    subHeroNum(stage->getNextItemPrice());
    stage->buyNextItem();
    return true;
}

bool GameManager::isStagePowerupItemSold(int i, int j) const {
    const StageInfo* stage = getStageInfo(i);
    return stage != nullptr && stage->isPowerupItemSold(j);
}

uint64_t GameManager::getStagePowerupItemPrice(int i, int j) const {
    const StageInfo* stage = getStageInfo(i);
    return stage != nullptr ? stage->getPowerupItemPrice(j) : countmath::MAX_COUNT;
}

bool GameManager::isStagePowerupItemUnlocked(int i, int j) const {
    const StageInfo* stage = getStageInfo(i);
    return stage != nullptr && stage->isPowerupItemUnlocked(j);
}

bool GameManager::canBuyStagePowerupItem(int i, int j) const {
    const StageInfo* stage = getStageInfo(i);
    return stage != nullptr && stage->canBuyPowerupItem(j, currentHeroNum);
}

bool GameManager::buyStagePowerupItem(int i, int j) {
    if (!canBuyStagePowerupItem(i, j))
        return false;
    StageInfo* stage = getStageInfo(i);
    stage->buyPowerupItem(j);
    subHeroNum(stage->getPowerupItemPrice(j));
    return true;
}

double GameManager::getHeroProdSpeedOfStage(int i) const {
    const StageInfo* stage = getStageInfo(i);
    if (stage == nullptr)
        return 0.0;
    // The review bonus and the share boost are left out, so the stage figures need not add up to
    // getTotalHeroProdSpeed.
    return stage->getProdSpeed() * getCurrentBonusValue();
}

double GameManager::getTotalHeroProdSpeedWithoutBoost() const {
    // The generator multiplier is the same for every stage; taking it once gives the same sum.
    const double bonus = getCurrentBonusValue();
    // The sum changes only with a purchase, a new generator or the review: it is kept with the
    // inputs it came from, compared as they are, so no way of changing them can leave it stale.
    ProdSpeedCache& cache = prodSpeedCache;
    // One word per stage (its level and its three powerup items), compared without branching:
    // the usual answer is "the same", after all ten stages.
    static_assert(POWERUP_ITEM_COUNT == 3, "a stage's key holds three powerup items");
    std::array<uint64_t, STAGE_COUNT> keys{};
    bool changed = !cache.valid || cache.bonus != bonus || cache.reviewed != gotReviewBonus;
    for (size_t i = 0; i < STAGE_COUNT; ++i) {
        const StageInfo& stage = stageInfos[i];
        // The level sits above three flag bits: level 5 with the first and third items gives 40 +
        // 4 + 1 = 45. Widening through uint32_t keeps a negative level from spreading into the
        // upper bits, and shifting in 64 bits loses none of it.
        keys[i] = (uint64_t{static_cast<uint32_t>(stage.itemCount)} << 3) |
                  (uint64_t{stage.hasPowerupItem[0]} << 2) | (uint64_t{stage.hasPowerupItem[1]} << 1) |
                  uint64_t{stage.hasPowerupItem[2]};
        // The loop does not stop at the first difference, since the complete key array is stored
        // in the cache below.
        changed |= keys[i] != cache.stageKeys[i];
    }
    if (!changed)
        return cache.speed;
    double sum = 0.0;
    for (const StageInfo& stage : stageInfos) {
        if (stage.getItemCount() > 0)
            sum += stage.getProdSpeed() * bonus;
    }
    cache.stageKeys = keys;
    // The share boost stays out of the cached value because it starts and ends with the clock,
    // which is not among the compared inputs. getTotalHeroProdSpeed applies it afresh on each
    // call.
    cache.speed = sum * getReviewBonusCoef();
    cache.bonus = bonus;
    cache.reviewed = gotReviewBonus;
    cache.valid = true;
    return cache.speed;
}

double GameManager::getTotalHeroProdSpeed() const {
    return getTotalHeroProdSpeedWithoutBoost() * getShareBoostCoef();
}

double GameManager::getBackgroundTotalHeroProdSpeed() const {
    // Time away earns four percent of the full speed: 100 heroes per second become 4. A share
    // boost counts if it is running at the moment of the call.
    return getTotalHeroProdSpeed() * 0.04;
}
