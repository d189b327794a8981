#pragma once
// Plays the real game rules over simulated time. The run owns a GameManager of its own and
// drives it as the home scene and the player would: frames of 1/fps seconds while in the app
// (GameManager::update, the 5-second enemy attack rhythm with its blow 0.2 s later, generator
// taps at the configured rate, the rare hero of a tap, purchases by the policy, enemies tapped
// away once they take taps, video-ad boosts, the tutorial's steps and its reward), and between
// sessions the real onEnterBackground / onEnterForeground replay of the time away. Time runs on
// the clock seam (game/Clock.h), randomness on GameManager::seedRandom, so a run repeats exactly.
//
// The saved game is not written: the process keeps the state. After the tutorial the store's
// round trip on leaving and return is an identity on every field the rules read; during the
// tutorial the game reloads page 0 on a return (nothing is saved yet), the run keeps its step.
//
// One run per object; the clock seam belongs to the object while it lives (restored when it
// goes). Main thread only.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "PurchaseItem.h"
#include "PurchasePolicy.h"
#include "SimConfig.h"
#include "SimResult.h"
#include "game/GameManager.h"

namespace balance {

class Simulation : private GameManagerDelegate {
public:
    /// Throws std::invalid_argument for a configuration that cannot run (see validate()).
    /// Without a policy, the configuration's strategy is made (which may throw for a script).
    explicit Simulation(SimConfig config, std::unique_ptr<PurchasePolicy> policy = nullptr);
    virtual ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    /// Empty when the configuration can run, else what is wrong with it.
    static std::string validate(const SimConfig& config);

    /// Called after each session with the share of the run done (0..1].
    using Progress = std::function<void(double done, const SimResult& sofar)>;
    SimResult run(const Progress& progress = {});

    GameManager& game() { return *gm_; }
    /// Told of every purchase with the in-app frame it was made in (0 is the first frame of the
    /// first session), before that frame's update.
    using PurchaseObserver = std::function<void(int64_t frame, const PurchaseItem& item)>;
    void setPurchaseObserver(PurchaseObserver observer) { purchaseObserver_ = std::move(observer); }
    /// Session n's start, in seconds after the start of the run.
    int64_t sessionStart(int n) const;
    int sessionCount() const;

private:
    // GameManagerDelegate: what the home scene does with each report.
    void appearEnemy(EnemyType type) override;
    void disappearEnemy() override;
    void shareBoostEnded() override {}
    void predicated() override {}
    void predicateRealized() override {}
    void onEnterBackground(GameManager*) override {}
    void onEnterForeground(GameManager*) override {}

    void playSession(int n);
    void frame();
    void player();
    void tap();
    void grantBoost();
    void advanceTutorial();
    void recordPurchase(const PurchaseItem& item);
    void sample();
    Milestone now() const;
    int itemsLeft() const;

    SimConfig config_;
    std::unique_ptr<PurchasePolicy> policy_;
    std::unique_ptr<GameManager> gm_;
    SimResult result_;

    // The clock: whole seconds for the game, frames within the second for the run.
    int32_t nowDate_ = 0;
    int frameInSecond_ = 0;
    double inAppSeconds_ = 0.0;      // in the sessions before this one
    double sessionStartTime_ = 0.0;  // seconds after the start of the run
    double dt_ = 0.0;
    int64_t inAppFrame_ = 0;
    PurchaseObserver purchaseObserver_;
    PurchasePolicy::OnBought onBought_;              // made once: the policy is asked every frame
    std::array<int, GENERATOR_COUNT> unlockTaps_{};  // each generator's tap threshold
    int sampleFrames_ = 1;
    int framesToSample_ = 0;

    // The home scene's enemy rhythm.
    float enemyAttackTimer_ = 0.0f;
    int blowFrames_ = 0;           // frames from an attack's start to its blow
    int blowFramesLeft_ = 0;       // 0: no blow on its way
    int enemyFrames_ = 0;          // frames the enemy on the field has been there in the app
    int32_t enemyAppearDate_ = 0;  // the game's second when it came
    int driveOffFrames_ = -1;      // -1: never

    // The player.
    double tapCredit_ = 0.0;
    bool allGreenSeen_ = false;
    bool watchingAd_ = false;
    int adFramesLeft_ = 0;
    int adFrames_ = 0;
    int32_t boostRecoverDate_ = 0;
};

}  // namespace balance
