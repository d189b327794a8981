/*
 * Plays a whole run of the game on a simulated clock and collects its time series, milestones and
 * totals. The constructor checks the configuration, supplies the game's time from nowDate_ and
 * registers itself as the game's delegate. run() plays the sessions in order, and playSession()
 * jumps the clock to the session's start, steps its frames and sends the game to the background.
 * In a frame the player acts before the game updates, and the enemy callbacks reset the counters
 * that frame() and player() read. Timing is counted in whole frames, so runs repeat exactly.
 */
#include "Simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "game/Clock.h"
#include "game/StateDump.h"

namespace balance {

namespace {

constexpr int64_t kDay = 86400;
// The field's step onto its victim before the blow lands.
constexpr double kAttackStepSeconds = 0.2;
constexpr double kMaxSamples = 5e6;

// Short form for messages: 5 gives "5" and 5000000 gives "5e+06", where std::to_string would add
// six decimals.
std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Saturates: a huge interval means "never" to its caller, not a wrapped-around count.
int framesFor(double seconds, int fps) {
    // 0.2 s at 60 frames per second gives 12 frames; at 1 frame per second it rounds to 0, which
    // callers that need a frame raise to 1. The limit is tested before the cast because converting
    // an out-of-range double to int is undefined.
    const double frames = std::round(seconds * fps);
    if (frames >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(frames);
}

}  // namespace

// Returns the reason for the first rule broken, or an empty string. Finite checks come before the
// arithmetic on the same values, since a NaN would slip through plain comparisons.
std::string Simulation::validate(const SimConfig& c) {
    const auto finite = [](double v) { return std::isfinite(v); };
    if (!finite(c.days) || c.days <= 0.0)
        return "days must be above 0";
    if (c.fps < 1 || c.fps > 1000)
        return "frames per second must be 1 to 1000";
    if (c.sessionsPerDay < 1 || c.sessionsPerDay > 1440)
        return "sessions per day must be 1 to 1440";
    if (!finite(c.sessionMinutes) || c.sessionMinutes <= 0.0)
        return "session minutes must be above 0";
    if (!finite(c.awakeHours) || c.awakeHours <= 0.0 || c.awakeHours > 24.0) {
        return "awake hours must be above 0 and at most 24";
    }
    // Keeps the spacing between session starts at least as long as a session. By default 6
    // sessions of 5 minutes take 30 of 960 awake minutes, and the starts lie 160 minutes apart.
    if (c.sessionsPerDay * c.sessionMinutes > c.awakeHours * 60.0) {
        return "the sessions of a day (" + std::to_string(c.sessionsPerDay) + " of " +
               number(c.sessionMinutes) + " min) do not fit in " + number(c.awakeHours) + " awake hours";
    }
    // The last session starts before the end and is played to its own end.
    const double lastSecond = static_cast<double>(c.startTime) + c.days * kDay + c.sessionMinutes * 60.0;
    if (c.startTime < 0 || lastSecond > std::numeric_limits<int32_t>::max()) {
        return "the run must end before 2038-01-19 (the game's dates are 32-bit seconds)";
    }
    // Catches lengths that round to no frame, such as 0.006 s at 60 frames per second.
    if (framesFor(c.sessionMinutes * 60.0, c.fps) < 1)
        return "a session must last at least one frame";
    if (!finite(c.tapsPerSecond) || c.tapsPerSecond < 0.0 || c.tapsPerSecond > 60.0) {
        return "taps per second must be 0 to 60";
    }
    // No range check, because a negative delay is a valid way to say never.
    if (!finite(c.driveOffSeconds))
        return "the drive-off delay must be a number";
    if (!finite(c.adSeconds) || c.adSeconds < 0.0 || c.adSeconds > 3600.0) {
        return "the ad length must be 0 to 3600 seconds";
    }
    if (!finite(c.sampleSeconds) || c.sampleSeconds <= 0.0)
        return "the sample interval must be above 0";
    // Rows are kept in memory until the run ends: refuse a series that would not fit sensibly.
    const double sessions = std::ceil(c.days) * c.sessionsPerDay;
    // Sampling happens at most once a frame, so a shorter interval adds no rows. The defaults give
    // 180 sessions of 300 / 60 + 2 = 7 rows, 1260 in all; the 2 are the session edges.
    const double sampleStep = std::max(c.sampleSeconds, 1.0 / c.fps);
    const double rows = sessions * (c.sessionMinutes * 60.0 / sampleStep + 2.0);
    if (rows > kMaxSamples) {
        return "the time series would have about " + number(rows) + " rows (at most " + number(kMaxSamples) +
               "); raise --sample";
    }
    if (c.strategy == StrategyKind::Script && c.scriptPath.empty())
        return "the script strategy needs a script file";
    if (c.strategy != StrategyKind::Script && !c.scriptPath.empty()) {
        return "a purchase script is only read by the script strategy";
    }
    return {};
}

Simulation::Simulation(SimConfig config, std::unique_ptr<PurchasePolicy> policy)
    : config_(std::move(config)), policy_(std::move(policy)) {
    // Runs first, as the frame computations below divide by and multiply with these values. A bad
    // script also throws before the clock source captures this object.
    if (const std::string why = validate(config_); !why.empty())
        throw std::invalid_argument(why);
    if (!policy_)
        policy_ = makePurchasePolicy(config_);

    nowDate_ = config_.startTime;
    // Installed before the GameManager is built, so time read from this source during construction
    // is already simulated.
    setNowSource([this] { return nowDate_; });
    gm_ = std::make_unique<GameManager>();
    gm_->seedRandom(config_.seed);
    gm_->setDelegate(this);

    dt_ = 1.0 / config_.fps;
    // At least 1: frame() decrements the countdown before comparing it with 0, so a start at 0
    // would skip past it.
    sampleFrames_ = std::max(1, framesFor(config_.sampleSeconds, config_.fps));
    // At least 1, because 0 in blowFramesLeft_ means that no blow is on its way.
    blowFrames_ = std::max(1, framesFor(kAttackStepSeconds, config_.fps));
    // -1 stands for never; player() tests the sign before it compares frames.
    driveOffFrames_ = config_.driveOffSeconds < 0.0 ? -1 : framesFor(config_.driveOffSeconds, config_.fps);
    adFrames_ = framesFor(config_.adSeconds, config_.fps);
    result_.config = config_;
    // Generator 0 is owned from the start, so its milestone counts as reached at time 0.
    result_.generatorBought[0] = {0.0, 0.0};
    onBought_ = [this](const PurchaseItem& item) { recordPurchase(item); };
    for (int i = 0; i < GameManager::getMaxGeneratorCount(); ++i)
        unlockTaps_[static_cast<size_t>(i)] = GameManager::getGeneratorData(i)->unlockTapCount;
}

// The game's delegate and the clock source both point to this object, so both are detached before
// its members go away.
Simulation::~Simulation() {
    if (gm_)
        gm_->setDelegate(nullptr);
    setNowSource({});
}

// Seconds from the start of the run to session n. With the defaults the spacing is 57600 / 6 =
// 9600 s, so session 7 is the second of day 1 and starts at 86400 + 9600 = 96000.
int64_t Simulation::sessionStart(int n) const {
    const int64_t day = n / config_.sessionsPerDay;
    const int k = n % config_.sessionsPerDay;
    const double spacing = config_.awakeHours * 3600.0 / config_.sessionsPerDay;
    return day * kDay + static_cast<int64_t>(k * spacing);
}

// Counts the sessions that start before the end. Session 0 starts at 0 and days is above 0, so
// there is at least one; half a day with the defaults gives 5, the last starting at 38400 of 43200
// s.
int Simulation::sessionCount() const {
    const double end = config_.days * kDay;
    int n = 0;
    while (static_cast<double>(sessionStart(n)) < end)
        ++n;
    return n;
}

SimResult Simulation::run(const Progress& progress) {
    const int sessions = sessionCount();
    for (int n = 0; n < sessions; ++n) {
        playSession(n);
        // The callback sees a partial result: samples and milestones so far, while totals such as
        // heroesHeld are filled in after the loop.
        if (progress)
            progress(static_cast<double>(n + 1) / sessions, result_);
    }

    GameManager& gm = *gm_;
    // The configured length, even when the last session plays on past it.
    result_.simulatedSeconds = config_.days * kDay;
    result_.inAppSeconds = inAppSeconds_;
    result_.sessions = sessions;
    result_.heroesHeld = gm.getCurrentHeroNum();
    result_.heroesMade = gm.getTotalHeroNum();
    result_.heroesLostToEnemies = gm.getTotalHeroNumKilledByEnemy();
    result_.heroesByTap = gm.getTotalHeroNumByTap();
    result_.taps = gm.getTotalTapGeneratorCount();
    // The visits counted in appearEnemy() are taken off the game's own total, which leaves those
    // that came while away.
    result_.backgroundVisits = gm.getTotalEnemyAppearCount() - result_.foregroundVisits;
    result_.itemsLeft = itemsLeft();
    result_.policyStatus = policy_->status();
    result_.shareBoostCoef = g_getShareBoostCoef();
    result_.shareBoostTime = g_getShareBoostTime();
    result_.shareBoostRecoverInterval = g_getShareBoostRecoverInterval();
    gm.setDelegate(nullptr);  // the run is over; the state holds no observer
    result_.finalState = dumpGameState(gm);
    return result_;
}

void Simulation::playSession(int n) {
    GameManager& gm = *gm_;
    // The clock jumps before the game is told of the return, so it sees the time that passed while
    // away.
    nowDate_ = static_cast<int32_t>(config_.startTime + sessionStart(n));
    frameInSecond_ = 0;
    sessionStartTime_ = static_cast<double>(sessionStart(n));
    if (n == 0) {
        gm.onApplicationLaunched();
    } else {
        gm.onEnterForeground();
        result_.repelledByKillers += gm.getKillEnemyNumInBackground();
    }
    policy_->invalidate();  // killers may have been used up while away
    sample();
    framesToSample_ = sampleFrames_;

    const int frames = framesFor(config_.sessionMinutes * 60.0, config_.fps);
    for (int f = 0; f < frames; ++f)
        frame();

    sample();
    // Added after the last sample: now() already counts the running session, which would otherwise
    // be counted twice.
    inAppSeconds_ += frames * dt_;
    watchingAd_ = false;  // leaving during an ad forfeits its reward
    gm.onEnterBackground();
}

void Simulation::frame() {
    GameManager& gm = *gm_;
    // The blow of an attack started 0.2 s ago lands (the enemy's action sequence).
    if (blowFramesLeft_ > 0 && --blowFramesLeft_ == 0)
        gm.killHeroByEnemy();

    player();

    gm.update(dt_);

    // The home scene's attack rhythm, in its single-precision timer.
    if (gm.isScountManAppearing()) {
        // Counts the frames of the current visit; player() compares it with the drive-off delay.
        ++enemyFrames_;
        enemyAttackTimer_ -= static_cast<float>(dt_);
        if (enemyAttackTimer_ < 0) {
            blowFramesLeft_ = blowFrames_;
            // Adding the interval instead of resetting the timer carries the overshoot into the
            // next round, so the rhythm does not drift with the frame length.
            enemyAttackTimer_ += GameManager::getEnemyAttackInterval();
        }
    }

    // The game's clock moves in whole seconds: at 60 frames per second the 60th frame advances it
    // by one. Counting frames avoids summing up rounding errors.
    if (++frameInSecond_ == config_.fps) {
        frameInSecond_ = 0;
        ++nowDate_;
    }
    if (--framesToSample_ == 0) {
        sample();
        framesToSample_ = sampleFrames_;
    }
    ++inAppFrame_;
}

void Simulation::player() {
    GameManager& gm = *gm_;
    if (watchingAd_) {
        // While an ad runs the player does nothing else. 30 s at 60 frames per second is 1800
        // frames; on the last one the boost is granted and the player carries on in that same
        // frame.
        if (--adFramesLeft_ > 0)
            return;
        watchingAd_ = false;
        grantBoost();
    }

    // Comes before the enemy check, so a step reached here already counts for it in this frame.
    if (!gm.hasTutorialEnded())
        advanceTutorial();

    // The enemy ignores taps before the second after next of its coming.
    if (gm.isScountManAppearing() && driveOffFrames_ >= 0 && enemyFrames_ >= driveOffFrames_ &&
        nowDate_ > enemyAppearDate_ + 1 && gm.getTutorialState() >= TUTORIAL_STATE_STEP3) {
        // Both clocks must agree: by default 120 frames have passed since the enemy came, and one
        // that came at second 100 is tapped at second 102 at the earliest.
        uint64_t bonus = 0;
        if (gm.killEnemy(&bonus)) {
            // The home scene's kill callback; the enemy's blow on its way does not land.
            enemyAttackTimer_ = 0;
            blowFramesLeft_ = 0;
            // advanceTutorial() waits for this before it leaves step 3.
            allGreenSeen_ = true;
            ++result_.enemiesDrivenOff;
        }
    }

    if (config_.watchAds && gm.hasTutorialEnded() && nowDate_ > boostRecoverDate_ &&
        gm.canStartShareBoost()) {
        if (adFrames_ > 0) {
            watchingAd_ = true;
            adFramesLeft_ = adFrames_;
            return;  // the ad covers the screen: no taps, no shopping
        }
        grantBoost();
    }

    // Spreads taps over frames with no rounding loss in the rate: 5 taps per second at 60 frames
    // per second add 5 a frame and give a tap each 12th frame. At 10 frames per second, 25 taps
    // per second give 2 taps with 5 left over, then 3.
    tapCredit_ += config_.tapsPerSecond;
    while (tapCredit_ >= config_.fps) {
        tapCredit_ -= config_.fps;
        tap();
    }

    // Last, so an unlock by one of the taps above is taken into account in this frame.
    policy_->act(gm, onBought_);
}

void Simulation::grantBoost() {
    // What the home scene does when the ad's reward arrives.
    GameManager& gm = *gm_;
    gm.shareBoost();
    if (gm.isScountManAppearing())
        gm.disappearEnemy();
    // Read after shareBoost(). Its date test in player() comes before the call to
    // canStartShareBoost().
    boostRecoverDate_ = gm.getShareBoostRecoverDate();
    ++result_.boosts;
}

void Simulation::tap() {
    GameManager& gm = *gm_;
    const int tapsBefore = gm.getTotalTapGeneratorCount();
    gm.tapGenerator();
    // The tapped hero jumps in; it may be a rare one, which the player taps.
    const int chara = gm.getCreateCharaType();
    // Rare heroes are numbered from 1 and their counters from 0; 0 or less means no rare one came.
    if (chara > 0 && config_.collectRareHeroes)
        ++gm.rareCharaGotCount[static_cast<size_t>(chara - 1)];
    // A tap changes the unlocked generators only when the count passes one's threshold (the
    // generators that may unlock stay those up to the one after the last bought).
    const int taps = gm.getTotalTapGeneratorCount();
    const int last = std::min(GameManager::getMaxGeneratorCount() - 1, gm.getCurrentGeneratorCount() + 1);
    for (int i = 0; i <= last; ++i) {
        const int threshold = unlockTaps_[static_cast<size_t>(i)];
        // With a threshold of 100, going from 99 to 100 passes it, while going from 100 to 101
        // does not. One crossing is enough to make the policy look again.
        if (tapsBefore < threshold && threshold <= taps) {
            policy_->invalidate();
            break;
        }
    }
}

// Moves on by at most one step a call, once the current step's condition holds. Step 2 needs an
// enemy on screen that has already taken heroes, and step 3 needs it gone again after a drive-off;
// player() leaves enemies alone until step 3.
void Simulation::advanceTutorial() {
    GameManager& gm = *gm_;
    bool page = false;
    switch (gm.getTutorialState()) {
        case TUTORIAL_STATE_STEP0:
            page = true;
            break;
        case TUTORIAL_STATE_STEP1:
            page = gm.getTotalHeroNumByTap() >= TUTORIAL_TAP_HERO_NUM;
            break;
        case TUTORIAL_STATE_STEP2:
            page = gm.isScountManAppearing() && gm.getTotalHeroNumKilledByEnemy() > 0;
            break;
        case TUTORIAL_STATE_STEP3:
            page = gm.getTotalEnemyAppearCount() > 0 && !gm.isScountManAppearing() && allGreenSeen_;
            break;
        default:
            break;
    }
    if (!page)
        return;
    // The page opens and the player closes it at once.
    gm.proceedTutorialState();
    // The new step may open a tab, which changes what sellable() answers.
    policy_->invalidate();
    // Reached once, as player() stops calling this when the tutorial has ended.
    if (gm.hasTutorialEnded()) {
        gm.addHeroNum(TUTORIAL_BONUS_HERO_NUM);
        result_.tutorialEnded = now();
    }
}

// Called straight after each purchase, before the next one, so the counts read here include this
// item alone. That is why a stage item count of 1 marks the opening of the stage.
void Simulation::recordPurchase(const PurchaseItem& item) {
    GameManager& gm = *gm_;
    ++result_.purchases;
    if (purchaseObserver_)
        purchaseObserver_(inAppFrame_, item);
    if (item.kind == PurchaseItem::Kind::StageItem && gm.getStageItemCount(item.stage) == 1) {
        result_.stageOpened[static_cast<size_t>(item.stage)] = now();
        // The stage view brings the first enemy when stage 0 opens.
        if (item.stage == 0)
            gm.forceAppearEnemy();
    }
    if (item.kind == PurchaseItem::Kind::Generator) {
        result_.generatorBought[static_cast<size_t>(item.index)] = now();
    }
    // Set at the first purchase that leaves nothing over; later stage items or killers do not move
    // it.
    if (!result_.lastItem.reached() && itemsLeft() == 0)
        result_.lastItem = now();
}

int Simulation::itemsLeft() const {
    const GameManager& gm = *gm_;
    // The generator count is the index of the last one bought, the case count a number owned. With
    // five of each, index 0 leaves 5 - 1 - 0 = 4 generators and one owned case leaves 5 - 1 = 4
    // cases. Killers and further items of an open stage do not count.
    int left = (GameManager::getMaxGeneratorCount() - 1 - gm.getCurrentGeneratorCount()) +
               (GameManager::getMaxCaseCount() - gm.getCaseCount());
    for (int i = 0; i < STAGE_COUNT; ++i) {
        if (!gm.isStageUnlocked(i))
            ++left;
        for (int j = 0; j < POWERUP_ITEM_COUNT; ++j)
            left += gm.isStagePowerupItemSold(i, j) ? 0 : 1;
    }
    return left;
}

Milestone Simulation::now() const {
    // Whole seconds from the clock plus the frames of the running second: 10 s and 30 frames at 60
    // frames per second give 10.5. The second value adds the time since this session began to the
    // finished sessions.
    const double t = static_cast<double>(nowDate_ - config_.startTime) + frameInSecond_ * dt_;
    return {t, inAppSeconds_ + (t - sessionStartTime_)};
}

void Simulation::sample() {
    GameManager& gm = *gm_;
    Sample s;
    s.time = now().time;
    s.heroes = gm.getCurrentHeroNum();
    s.prodSpeed = gm.getTotalHeroProdSpeed();
    s.stagesOpen = gm.getUnlockedStageCount();
    s.generator = gm.getCurrentGeneratorCount();
    s.killers = gm.getCurrentKillerCount();
    s.enemyLosses = gm.getTotalHeroNumKilledByEnemy();
    s.boosts = result_.boosts;
    result_.samples.push_back(s);
}

void Simulation::appearEnemy(EnemyType) {
    // Starts with a full interval, so the first blow begins one interval after the enemy comes and
    // lands blowFrames_ later.
    enemyAttackTimer_ = GameManager::getEnemyAttackInterval();
    enemyFrames_ = 0;
    enemyAppearDate_ = nowDate_;
    ++result_.foregroundVisits;
}

void Simulation::disappearEnemy() {
    // Drops a blow still on its way, which would otherwise land after the enemy has left.
    blowFramesLeft_ = 0;
}

}  // namespace balance
