#pragma once
// The whole game state and every rule of the economy: hero counts (the currency), generators,
// cases and killers, the ten stages and the production speed, the enemy on the field and the
// visit schedules, background replay and forecast, the share boost, the review bonus, rare heroes,
// special items and tutorial progress.
//
// Ownership: the process-wide instance (getGameManager()) is created on first use and never
// destroyed; it owns its records and keeps a non-owning pointer to one delegate. Screens read the
// getters and call the tap and buy operations; SaveManager copies the fields to and from the store
// in place. Every random choice goes through getRand/getFRand/getIntRand, one MT19937 stream, in
// an order that scripted runs depend on. Every date comes from getNowDate().
//
// Threads: main thread only, no locks. Delegate reports are made synchronously from the operation
// that causes them and are dropped while no delegate is set.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "game/BalanceData.h"
#include "game/CountMath.h"
#include "game/EnemyHistory.h"
#include "game/EnemyPredicate.h"
#include "game/EnemyType.h"
#include "game/PredicateInfo.h"
#include "game/StageInfo.h"

class GameManager;

enum TutorialState : int32_t {
    TUTORIAL_STATE_STEP0 = 0,
    TUTORIAL_STATE_STEP1 = 1,
    TUTORIAL_STATE_STEP2 = 2,
    TUTORIAL_STATE_STEP3 = 3,
    TUTORIAL_STATE_ENDED = 4,
};

/// Page 1 of the tutorial waits for this many heroes made by tapping the generator.
inline constexpr uint64_t TUTORIAL_TAP_HERO_NUM = 15;
/// What the ended tutorial's reward dialog gives when it closes.
inline constexpr uint64_t TUTORIAL_BONUS_HERO_NUM = 100;

/// The observer of the simulation (the home scene). Not owned by GameManager and never deleted
/// through this interface.
class GameManagerDelegate {
public:
    /// An enemy of this kind has just come onto the field.
    virtual void appearEnemy(EnemyType type) = 0;
    /// The enemy on the field has left (last attack, or sent away); not reported when driven off.
    virtual void disappearEnemy() = 0;
    /// The share boost has ended; reported once per boost.
    virtual void shareBoostEnded() = 0;
    /// The forecast for the time away is ready in getPredicts().
    virtual void predicated() = 0;
    /// The time away has been replayed; counts and the background results are final.
    virtual void predicateRealized() = 0;
    virtual void onEnterBackground(GameManager* manager) = 0;
    virtual void onEnterForeground(GameManager* manager) = 0;

protected:
    ~GameManagerDelegate() = default;
};

/// Remote tuning values, asked of the host on every call. A value that is not sound (a multiplier
/// that is not finite or not above 0, a length or wait below 0) falls back to the built-in default
/// and is logged to stderr once per key.
double g_getShareBoostCoef();          // "sbc", default 2.0
int g_getShareBoostTime();             // "sbt", default 60 seconds
int g_getShareBoostRecoverInterval();  // "sbi", default 3600 seconds

class GameManager {
public:
    /// MT19937: the parameters, seeding and outputs of std::mt19937, but on 32-bit words. The
    /// standard alias stores uint_fast32_t, 64 bits on this platform, which makes every output
    /// about twice as slow.
    using RandomEngine =
        std::mersenne_twister_engine<uint32_t, 32, 624, 397, 31, 0x9908b0dfU, 11, 0xffffffffU, 7, 0x9d2c5680U,
                                     15, 0xefc60000U, 18, 1812433253U>;

    /// The game uses the one instance of getInstance(); tests may build their own.
    GameManager();
    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

    // --- Singleton and observer ---
    static GameManager* getInstance();
    void setDelegate(GameManagerDelegate* observer) { delegate = observer; }
    GameManagerDelegate* getDelegate() const { return delegate; }

    // --- Clock ---
    /// Seconds since the epoch (the clock seam of game/Clock.h while it is set).
    static int32_t getNowDate();
    int32_t getHeroDebutDate() const { return debutDate; }
    int32_t getLatestSeenTime() const { return latestSeenTime; }
    /// Processor time in seconds.
    static double getSystemTime();

    // --- Random numbers: one shared stream ---
    /// Uniform in [0, 1), strictly below 1.
    double getRand();
    /// Uniform in [a, b).
    double getFRand(double a, double b);
    /// Uniform integer in [a, b], both ends included; a when b < a.
    int getIntRand(int a, int b);
    /// Reseeds the shared stream (the seam for deterministic runs).
    void seedRandom(uint32_t seed);

    // --- Hero counts (saturating at 2^64 - 1) ---
    uint64_t getCurrentHeroNum() const { return currentHeroNum; }
    uint64_t addHeroNum(uint64_t n);
    /// Stops at 0.
    uint64_t subHeroNum(uint64_t n);
    uint64_t getTotalHeroNum() const { return totalHeroNum; }
    uint64_t getMaxPossessHeroNum();

    // --- Per-frame advance and application events ---
    /// Production for dt seconds with a fractional carry, the due enemy, the end of a boost.
    /// A negative or non-finite dt credits nothing.
    void update(double dt);
    /// After the saved game is loaded at start: replays the time since the last run.
    bool onApplicationLaunched();
    /// Before saving on the way to the background: draws the schedule and the forecast.
    void onEnterBackground();
    /// After the saved game is loaded again on return: replays the time away.
    void onEnterForeground();

    // --- Balance tables (null for an invalid index) ---
    static const GeneratorData* getGeneratorData(int index);
    const GeneratorData* getCurrentGeneratorData() const;
    static uint64_t getGeneratorPrice(int index);
    static const EnemyData* getEnemyData(EnemyType type);
    /// Null when no enemy is on the field.
    const EnemyData* getCurrentEnemyData() const;

    // --- Generators ---
    int getCurrentGeneratorCount() const { return generatorNum; }
    static int getMaxGeneratorCount() { return GENERATOR_COUNT; }
    bool isGeneratorSold(int i) const;
    bool isGeneratorUnlocked(int i) const;
    bool canBuyGenerator(int i) const;
    bool buyGenerator(int i);
    int getUnlockedGeneratorNum() const;
    /// Product of the multipliers of every unlocked generator, bought or not.
    double getCurrentBonusValue() const;
    /// One tap; returns the heroes added.
    uint64_t tapGenerator();
    int getTotalTapGeneratorCount() const { return totalTapGeneratorCount; }
    uint64_t getTotalHeroNumByTap() const { return totalHeroNumByTap; }

    // --- Cases and killers ---
    int getCaseCount() const { return caseNum; }
    static int getMaxCaseCount() { return CASE_COUNT; }
    /// 1000 x 100^k (1000 for k <= 0), saturating.
    static uint64_t getCasePrice(int k);
    bool isCaseUnlocked(int k) const;
    bool isCaseSold(int k) const;
    bool canBuyCase(int k) const;
    bool buyCase(int k);
    int getCurrentKillerCount() const { return killerNum; }
    int getMaxKillerCount() const;
    /// 100 x 10^killerNum: falls again when killers are used up.
    uint64_t getNextKillerPrice() const;
    bool canBuyNextKiller() const;
    bool buyNextKiller();
    int getTotalUsedKillerCount() const { return totalUsedKillerCount; }

    // --- Stages ---
    /// Null unless 0 <= i <= 9.
    StageInfo* getStageInfo(int i);
    const StageInfo* getStageInfo(int i) const;
    bool isStageUnlocked(int i) const;
    /// The unbroken run of unlocked stages from stage 0.
    int getUnlockedStageCount() const;
    /// Highest unlocked stage; 0 when none is.
    int getMaxUnlockedStageIndex() const;
    int getStageItemCount(int i) const;
    uint64_t getNextStageItemPrice(int i) const;
    /// Affordable, and stage i is open or stage i - 1 is (stages open in order).
    bool canBuyNextStageItem(int i) const;
    bool buyNextStageItem(int i);
    static int getMaxStagePowerupItemCount(int i) { return POWERUP_ITEM_COUNT; }
    bool isStagePowerupItemSold(int i, int j) const;
    uint64_t getStagePowerupItemPrice(int i, int j) const;
    bool isStagePowerupItemUnlocked(int i, int j) const;
    bool canBuyStagePowerupItem(int i, int j) const;
    bool buyStagePowerupItem(int i, int j);
    double getHeroProdSpeedOfStage(int i) const;
    /// Heroes per second with the review bonus, without the share boost.
    double getTotalHeroProdSpeedWithoutBoost() const;
    /// Heroes per second in the foreground.
    double getTotalHeroProdSpeed() const;
    /// Heroes per second while away: 0.04 of the foreground speed at the moment of the call.
    double getBackgroundTotalHeroProdSpeed() const;

    // --- Enemies ---
    EnemyType getMaxUnlockedEnemyType() const;
    EnemyType getAppearNextEnemy();
    int getNextEnemyAppearSecSinceNowForeground();
    /// The position in the schedule does not change the draw.
    int getNextEnemyAppearSecSinceNowBackground(int index) { return getIntRand(3000, 4200); }
    void scheduleEnemyPredicateForeground();
    /// An enemy is on the field.
    bool isScountManAppearing() const { return appearingEnemyType >= 0; }
    /// Puts the enemy of the foreground prediction on the field; false if one is already there or
    /// a share boost runs.
    bool appearEnemy();
    /// Brings an enemy at once; returns whether it really came onto the field.
    bool forceAppearEnemy();
    static float getEnemyAttackInterval() { return 5.0f; }
    /// Heroes the next attack takes: at least 1, at most the held heroes; 0 with no enemy.
    uint64_t getKilledHeroNumByEnemy() const;
    /// One attack; the tenth sends the enemy away. Returns the heroes taken.
    uint64_t killHeroByEnemy();
    bool disappearEnemy();
    /// Drives the enemy off and credits the reward (stored in *bonus when not null).
    bool killEnemy(uint64_t* bonus);
    void clearAppearingEnemyInfo();
    void addEnemyHistory(EnemyType type, int32_t appearDate, uint64_t killedHeroNum, bool killed,
                         bool isBackground);
    /// Records the enemy on the field.
    void addEnemyHistory(bool killed);
    /// 0 = oldest; null outside the list or for an empty record.
    EnemyHistory* getEnemyHistory(int index);
    int getEnemyHistoryCount() const { return static_cast<int>(enemyHistories.size()); }
    int getTotalEnemyAppearCount() const { return totalEnemyAppearCount; }
    int getTotalKillEnemyCount() const { return totalKillEnemyCount; }
    uint64_t getTotalHeroNumKilledByEnemy() const { return totalHeroNumKilledByEnemy; }

    // --- Background progress ---
    /// Redraws the 24 visits of the time away (after the tutorial only).
    void scheduleEnemyPredicateBackground();
    /// Builds the forecast in predicts and reports predicated().
    bool predicate();
    const std::vector<PredicateInfo>* getPredicts() const { return &predicts; }
    /// When the held heroes reach target under the schedule, counted from the last update, or -1
    /// if not before its last visit. May lie before now.
    int32_t getHeroNumReachedDateInBackgroundSinceNow(uint64_t target) const;
    /// Replays the time away up to now, from the latest moment the game has seen (so a clock set
    /// back and forward again credits no span twice; nothing while the clock is behind it) and
    /// never from before the debut. Scheduled visits dated before that start are not replayed.
    /// Sets lastUpdateTime to now (a span is credited once however often the game leaves
    /// before the next frame) and reports
    /// predicateRealized(). A boost end passed while away is reported by the next update().
    bool realizePredication();
    int getKillEnemyNumInBackground() const { return killEnemyNumInBackground; }
    uint64_t getKilledHeroNumInBackground() const { return killedHeroNumInBackground; }

    // --- Share boost ---
    void shareBoost();
    int32_t getLastShareBoostEndDate() const;
    bool isShareBoosting() const;
    /// -1 when no boost runs.
    int getRestShareBoostSec() const;
    int32_t getShareBoostRecoverDate() const;
    bool canStartShareBoost() const;
    /// The remote multiplier while a boost runs, else 1.0.
    double getShareBoostCoef() const;

    // --- Review bonus ---
    bool hasReviewBonus() const { return gotReviewBonus; }
    void setReviewed() { gotReviewBonus = true; }
    double getReviewBonusCoef() const { return gotReviewBonus ? 1.1 : 1.0; }

    // --- Rare heroes and special items ---
    double getRareCharaAppearRate(int stage) const;
    /// 0 for an ordinary hero, t = 1..10 for the rare hero of stage t - 1.
    int getCreateCharaType();
    /// Photos: 0..9 per stage, 10 for all stages, 11 for everything.
    bool isSpecialItemUnlocked(int type) const;

    // --- Tutorial ---
    TutorialState getTutorialState() const { return tutorialState; }
    bool hasTutorialEnded() const { return tutorialState == TUTORIAL_STATE_ENDED; }
    TutorialState proceedTutorialState();

private:
    friend class SaveManager;  // loading overwrites the saved fields in place
    friend std::string dumpGameState(const GameManager& manager);
    friend class SavedFields;  // the table of saved fields points at the members it lists

    void report(void (GameManagerDelegate::*event)());
    /// getNowDate(), raising latestSeenTime to it: every read of the clock that bounds a span.
    int32_t seeClock();
    /// Where the span of the next replay begins.
    int32_t getAwaySpanStart() const;
    void seedFromDevice();
    /// Whether the boost ending at `end` (the caller's getLastShareBoostEndDate(), a host call)
    /// ended after lastUpdateTime and by `now`.
    bool shareBoostEndedSinceUpdate(int32_t end, int32_t now) const;
    /// getAppearNextEnemy with the strongest kind given, for the replay that draws many at once.
    EnemyType drawEnemyKind(EnemyType strongest);
    struct Replay;  // the state of one realizePredication
    void replayVisit(const EnemyPredicate& visit, Replay& replay);

    // The data model, in the order the state dump writes it.
    int32_t debutDate;
    uint64_t currentHeroNum = 0;
    uint64_t totalHeroNum = 0;
    uint64_t maxPossessHeroNum = 0;
    double heroNumFraction = 0.0;  // produced but not yet credited; not saved

public:
    /// Entry t - 1 counts the rare heroes of chara type t found; the home field increments it and
    /// the status tab reads it directly.
    std::array<int32_t, STAGE_COUNT> rareCharaGotCount{};

private:
    int32_t generatorNum = 0;
    int32_t totalTapGeneratorCount = 0;
    uint64_t totalHeroNumByTap = 0;
    std::array<StageInfo, STAGE_COUNT> stageInfos;
    EnemyType appearingEnemyType = ENEMY_TYPE_NONE;
    int32_t appearingEnemyAttackCount = 0;
    uint64_t appearingEnemyKilledHeroNum = 0;
    int32_t appearingEnemyAppearDate = 0;
    std::vector<EnemyHistory> enemyHistories;  // oldest first, at most 4
    int32_t totalEnemyAppearCount = 0;
    int32_t totalKillEnemyCount = 0;
    uint64_t totalHeroNumKilledByEnemy = 0;
    EnemyPredicate enemyPredicate;
    std::vector<EnemyPredicate> enemyPredicates;  // earliest first
    int32_t caseNum = 1;
    int32_t killerNum = 0;
    int32_t totalUsedKillerCount = 0;
    int32_t lastShareDate = 0;
    bool gotReviewBonus = false;
    int32_t lastUpdateTime;
    std::vector<PredicateInfo> predicts;
    TutorialState tutorialState = TUTORIAL_STATE_STEP0;
    int32_t killEnemyNumInBackground = 0;
    uint64_t killedHeroNumInBackground = 0;
    GameManagerDelegate* delegate = nullptr;

    // Saved beside the data model: the latest moment the game has ever seen. Spans are measured
    // from it, so a clock set back and then forward never credits the same time twice.
    int32_t latestSeenTime;

    // Not part of the data model, not saved.
    struct ProdSpeedCache {
        // What the speed came from: each stage's level and powerup items, the generator bonus.
        std::array<uint64_t, STAGE_COUNT> stageKeys{};
        double bonus = 0.0;
        bool reviewed = false;
        double speed = 0.0;
        bool valid = false;
    };
    mutable ProdSpeedCache prodSpeedCache;  // getTotalHeroProdSpeedWithoutBoost
    bool shareBoostEndedWhileAway = false;  // the last replay passed a boost end; update reports it
    bool randomSeeded = false;
    RandomEngine randomEngine;
};

GameManager* getGameManager();

// Inline because the replay of a long absence draws six outputs per visit, tens of thousands of
// times in one frame.
inline double GameManager::getRand() {
    if (!randomSeeded)
        seedFromDevice();
    const auto x1 = static_cast<uint32_t>(randomEngine());
    const auto x2 = static_cast<uint32_t>(randomEngine());
    return countmath::unitFromPair(x1, x2);
}

inline int GameManager::getIntRand(int a, int b) {
    return countmath::intInRange(getRand(), a, b);
}

inline EnemyType GameManager::drawEnemyKind(EnemyType strongest) {
    const int m = strongest;
    const int a = getIntRand(1, (m + 1) * (m + 1));
    for (int k = m; k > 0; --k) {
        if (a >= k * k)
            return static_cast<EnemyType>(k);
    }
    return ENEMY_TYPE_0;
}

inline const EnemyData* GameManager::getEnemyData(EnemyType type) {
    if (static_cast<uint32_t>(type) >= static_cast<uint32_t>(ENEMY_KIND_COUNT))
        return nullptr;
    return &s_enemyData[type];
}
