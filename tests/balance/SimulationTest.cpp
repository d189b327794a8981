// The simulator against the game played directly: the same short scripted run, written here as a
// plain frame loop over GameManager, must end in the identical state. Also determinism and the
// tutorial path.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScriptPolicy.h"
#include "Simulation.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "game/StateDump.h"

namespace {

using balance::SimConfig;
using balance::Simulation;

// Generator 1 comes second: the script reaches it before the taps unlock it, so the run must
// notice the unlock within the session.
constexpr const char* kScript =
    "stage 0\n"
    "generator 1\n"
    "stage 0 x2\n"
    "killer\n"
    "stage 1\n"
    "powerup 0 0\n"
    "killer\n"
    "stage 2\n"
    "stage 1 x5\n";

// playDirectly reads the frame rate, session length, tap rate, drive-off delay, start time and
// seed from here, but has the four sessions, their 5400 s spacing (6 waking hours / 4) and the 10
// s ad written in. A change to those values must be made in both places.
SimConfig shortRun() {
    SimConfig c;
    c.days = 0.25;  // four sessions 90 minutes apart, then the run ends
    c.sessionsPerDay = 4;
    c.awakeHours = 6.0;
    c.sessionMinutes = 10.0;
    c.tapsPerSecond = 10.0;
    c.driveOffSeconds = 1.5;
    c.adSeconds = 10.0;
    c.seed = 4242;
    c.strategy = balance::StrategyKind::Script;
    // Never opened, because simulate hands over a parsed policy. It is filled in because a script
    // strategy without a path is refused.
    c.scriptPath = "(inline)";
    return c;
}

balance::SimResult simulate(const SimConfig& c) {
    // The list of wants in playDirectly repeats this script step by step, so the two must change
    // together.
    auto policy = std::make_unique<balance::ScriptPolicy>(balance::ScriptPolicy::parse(kScript, "inline"));
    Simulation sim(c, std::move(policy));
    return sim.run();
}

// The same player, written out by hand against GameManager.
struct DirectPlayer : GameManagerDelegate {
    // Holds the clock by reference, so the player sees each second as the loop advances it. The
    // variable must outlive the player.
    explicit DirectPlayer(const int32_t& clock) : now(clock) {}
    virtual ~DirectPlayer() = default;

    const int32_t& now;
    // Seconds until the enemy starts its next blow.
    float attackTimer = 0.0f;
    // Frames until a blow already started lands, or 0 when none is on its way.
    int blowLeft = 0;
    int enemyFrames = 0;
    int32_t enemyAppearDate = 0;
    void appearEnemy(EnemyType) override {
        attackTimer = 5.0f;
        enemyFrames = 0;
        enemyAppearDate = now;
    }
    // An enemy that leaves takes its unfinished blow with it, so no hero dies after it has gone.
    void disappearEnemy() override { blowLeft = 0; }
    void shareBoostEnded() override {}
    void predicated() override {}
    void predicateRealized() override {}
    void onEnterBackground(GameManager*) override {}
    void onEnterForeground(GameManager*) override {}
};

// One script step. The flag stageItem tells the loop that the step may be bought from tutorial
// state 2 on, while the others wait for the tutorial to end.
struct Want {
    std::function<bool(GameManager&)> canBuy;
    std::function<bool(GameManager&)> buy;
    int count;
    bool stageItem;
};

// Each frame runs in a fixed order: a pending blow lands, the ad or the tutorial moves on, the
// enemy is tapped, then come taps, purchases, the game update, the enemy's timer and the clock.
// The final states are compared exactly, so moving a step can shift a purchase or a blow by a
// frame and break the match.
std::string playDirectly(const SimConfig& c) {
    int32_t now = c.startTime;
    setNowSource([&now] { return now; });
    // Declared before the game, so the delegate is still alive when the game is destroyed.
    DirectPlayer player(now);
    GameManager gm;
    gm.seedRandom(c.seed);
    gm.setDelegate(&player);

    const auto stage = [](int i, int n) {
        return Want{[i](GameManager& g) { return g.canBuyNextStageItem(i); },
                    [i](GameManager& g) {
                        const bool ok = g.buyNextStageItem(i);
                        // Only the first stage 0 item brings the enemy. Tutorial states 2 and 3
                        // both wait for one.
                        if (ok && i == 0 && g.getStageItemCount(0) == 1)
                            g.forceAppearEnemy();
                        return ok;
                    },
                    n, true};
    };
    const Want killer{[](GameManager& g) { return g.canBuyNextKiller(); },
                      [](GameManager& g) { return g.buyNextKiller(); }, 1, false};
    std::vector<Want> wants = {
        stage(0, 1),
        {[](GameManager& g) { return g.canBuyGenerator(1); },
         [](GameManager& g) { return g.buyGenerator(1); }, 1, false},
        stage(0, 2),
        killer,
        stage(1, 1),
        {[](GameManager& g) { return g.canBuyStagePowerupItem(0, 0); },
         [](GameManager& g) { return g.buyStagePowerupItem(0, 0); }, 1, false},
        killer,
        stage(2, 1),
        stage(1, 5),
    };
    size_t step = 0;
    int doneInStep = 0;
    bool killedOne = false;
    bool watching = false;
    int adLeft = 0;
    // Starts at 0, so the first ad does not have to wait for a recovery date.
    int32_t recover = 0;
    double tapCredit = 0.0;

    const int fps = c.fps;
    const int framesPerSession = static_cast<int>(c.sessionMinutes * 60 * fps);
    const auto driveOffFrames = static_cast<int>(std::llround(c.driveOffSeconds * fps));
    for (int session = 0; session < 4; ++session) {
        // Jumps straight to the next session's start. The game learns of the gap through
        // onEnterForeground below.
        now = c.startTime + session * 5400;
        int frameInSecond = 0;
        if (session == 0) {
            gm.onApplicationLaunched();
        } else {
            gm.onEnterForeground();
        }
        for (int f = 0; f < framesPerSession; ++f) {
            // A blow set to 12 at the end of one frame lands at the start of the twelfth frame
            // after it, 0.2 s later at 60 frames a second.
            if (player.blowLeft > 0 && --player.blowLeft == 0)
                gm.killHeroByEnemy();

            bool shop = true;
            // While the ad runs, the player neither taps nor buys, but the game update and the
            // enemy's timer below go on. The frame that brings adLeft to 0 falls through to the
            // other branch and collects the boost.
            if (watching && --adLeft > 0) {
                shop = false;
            } else {
                if (watching) {
                    watching = false;
                    gm.shareBoost();
                    // An enemy still there after the ad is sent away, but this does not set
                    // killedOne, so it would not count as one driven off.
                    if (gm.isScountManAppearing())
                        gm.disappearEnemy();
                    // Read after the boost has started, since this date holds back the next ad.
                    recover = gm.getShareBoostRecoverDate();
                }
                // The state is read once a frame, so the tutorial moves at most one step in each.
                switch (gm.getTutorialState()) {
                    case 0:
                        gm.proceedTutorialState();
                        break;
                    case 1:
                        // 15 tapped heroes are the price of the first stage 0 item.
                        if (gm.getTotalHeroNumByTap() >= 15)
                            gm.proceedTutorialState();
                        break;
                    case 2:
                        // The enemy has to have cost the player a hero before the tutorial goes
                        // on, and the drive-off below is not tried before state 3.
                        if (gm.isScountManAppearing() && gm.getTotalHeroNumKilledByEnemy() > 0)
                            gm.proceedTutorialState();
                        break;
                    case 3:
                        if (gm.getTotalEnemyAppearCount() > 0 && !gm.isScountManAppearing() && killedOne) {
                            gm.proceedTutorialState();
                            gm.addHeroNum(100);  // the reward dialog, closed at once
                        }
                        break;
                    default:
                        break;
                }
                // The enemy takes no tap before the second after next of its coming.
                if (gm.isScountManAppearing() && player.enemyFrames >= driveOffFrames &&
                    now > player.enemyAppearDate + 1 && gm.getTutorialState() >= 3 && gm.killEnemy(nullptr)) {
                    player.attackTimer = 0;
                    player.blowLeft = 0;
                    killedOne = true;
                }
                // Starting an ad also closes the shop for this same frame, so no tap or purchase
                // slips in beside it.
                if (gm.hasTutorialEnded() && now > recover && gm.canStartShareBoost()) {
                    watching = true;
                    adLeft = 10 * fps;
                    shop = false;
                }
            }
            if (shop) {
                // Adds the tap rate every frame and pays one frame rate per tap: 10 taps a second
                // at 60 frames give a tap on every sixth frame. Whole numbers keep this exact,
                // where adding fractions of a tap would drift.
                tapCredit += c.tapsPerSecond;
                while (tapCredit >= fps) {
                    tapCredit -= fps;
                    gm.tapGenerator();
                    // The type is read right after the tap that set it. Types count from 1 and the
                    // array from 0, and a type of 0 has no slot.
                    const int chara = gm.getCreateCharaType();
                    if (chara > 0)
                        ++gm.rareCharaGotCount[static_cast<size_t>(chara - 1)];
                }
                // Buys as many steps as the heroes allow in one frame, but stops at the first one
                // that cannot be bought, even if a later one could be.
                while (step < wants.size()) {
                    const Want& w = wants[step];
                    const bool open = w.stageItem ? gm.getTutorialState() > 1 : gm.hasTutorialEnded();
                    if (!open || !w.canBuy(gm))
                        break;
                    EXPECT_TRUE(w.buy(gm));
                    if (++doneInStep == w.count) {
                        ++step;
                        doneInStep = 0;
                    }
                }
            }

            gm.update(1.0 / fps);
            // Looks after the update, so an enemy that came during this frame already has it
            // counted.
            if (gm.isScountManAppearing()) {
                ++player.enemyFrames;
                player.attackTimer -= static_cast<float>(1.0 / fps);
                // Adding 5 instead of setting it keeps the small overshoot below zero, so the
                // blows do not drift later over a long stay.
                if (player.attackTimer < 0) {
                    player.blowLeft = 12;
                    player.attackTimer += 5.0f;
                }
            }
            // The game clock has whole seconds only and moves once a full second of frames has
            // passed.
            if (++frameInSecond == fps) {
                frameInSecond = 0;
                ++now;
            }
        }
        // An ad cut short by the end of the session is dropped without a boost.
        watching = false;
        gm.onEnterBackground();
    }
    gm.setDelegate(nullptr);
    std::string state = dumpGameState(gm);
    // The source refers to the local variable now, so it must be gone before this function
    // returns.
    setNowSource({});
    return state;
}

TEST(Simulation, ScriptedRunEndsInTheSameStateAsTheGamePlayedDirectly) {
    // At 0 s the player taps the enemy as soon as it comes, and meets its refusal of early taps.
    for (const double driveOff : {1.5, 0.0}) {
        SimConfig c = shortRun();
        c.driveOffSeconds = driveOff;
        const balance::SimResult result = simulate(c);
        const nlohmann::json simulated = nlohmann::json::parse(result.finalState);
        const nlohmann::json expected = nlohmann::json::parse(playDirectly(c));
        // On a mismatch the message holds the JSON patch that turns the directly played state into
        // the simulated one, which names the differing fields.
        EXPECT_EQ(simulated, expected)
            << "drive-off " << driveOff
            << " s, first difference: " << nlohmann::json::diff(expected, simulated).dump();

        // The run went through what the test means to cover.
        EXPECT_EQ(result.sessions, 4);
        EXPECT_TRUE(result.tutorialEnded.reached());
        EXPECT_GT(result.enemiesDrivenOff, 0);
        EXPECT_GT(result.boosts, 0);
        EXPECT_GT(result.backgroundVisits, 0);
        ASSERT_TRUE(result.generatorBought[1].reached());
        // 600 s is one whole session, so less time in the app means the first session.
        EXPECT_LT(result.generatorBought[1].inAppTime, 600.0) << "bought in the session that unlocked it";
        // Stage 2 is the step before the last, so an item there shows that all steps ahead of it
        // were bought.
        EXPECT_GT(expected["stageInfos"][2]["itemCount"].get<int>(), 0)
            << "the script ran to its later steps";
    }
}

TEST(Simulation, SameConfigurationAndSeedRepeatExactly) {
    SimConfig c;
    c.days = 1.0;
    std::string first;
    size_t samples = 0;
    {
        Simulation sim(c);
        const auto r = sim.run();
        first = r.finalState;
        samples = r.samples.size();
    }
    // A new object, made after the first is destroyed, so nothing carries over but the
    // configuration.
    Simulation again(c);
    const auto r = again.run();
    EXPECT_EQ(r.finalState, first);
    EXPECT_EQ(r.samples.size(), samples);

    // Has to differ from the default seed, or this run would repeat the first one.
    c.seed = 2;
    Simulation other(c);
    EXPECT_NE(other.run().finalState, first) << "the seed reaches the game's random stream";
}

TEST(Simulation, PlaysThroughTheTutorialAndItsFirstEnemy) {
    SimConfig c;
    // 0.01 days are 864 s, enough to hold the single one-minute session.
    c.days = 0.01;
    c.sessionsPerDay = 1;
    c.sessionMinutes = 1.0;
    Simulation sim(c);
    const auto r = sim.run();
    ASSERT_TRUE(r.tutorialEnded.reached());
    // 15 taps at 5 a second, stage 0 opens and brings the enemy, its first blow 5.2 s later,
    // then it is tapped away.
    EXPECT_GE(r.tutorialEnded.time, 3.0 + 5.2);
    EXPECT_LT(r.tutorialEnded.time, 10.0);
    EXPECT_TRUE(r.stageOpened[0].reached());
    EXPECT_GE(r.foregroundVisits, 1);
    EXPECT_GE(r.enemiesDrivenOff, 1);
}

TEST(Simulation, WithoutDrivingEnemiesOffTheTutorialNeverEnds) {
    SimConfig c;
    c.days = 0.01;
    c.sessionsPerDay = 1;
    c.sessionMinutes = 2.0;
    // A negative delay means that enemies are never tapped away.
    c.driveOffSeconds = -1.0;
    Simulation sim(c);
    const auto r = sim.run();
    // The last tutorial state waits for an enemy that was driven off, and no boost can start
    // before the tutorial ends.
    EXPECT_FALSE(r.tutorialEnded.reached());
    EXPECT_EQ(r.enemiesDrivenOff, 0);
    EXPECT_EQ(r.boosts, 0) << "the powerup tab stays closed";
    EXPECT_GT(r.heroesLostToEnemies, 0u) << "the tutorial's enemy made its ten attacks";
}

TEST(Simulation, AnAdStillPlayingWhenTheSessionEndsGivesNoBoost) {
    SimConfig c;
    c.days = 2.0;
    c.sessionsPerDay = 1;
    c.sessionMinutes = 1.0;
    c.adSeconds = 30.0;
    EXPECT_EQ(Simulation(c).run().boosts, 2) << "one a day, the ad fits in the session";
    c.adSeconds = 60.0;
    // The ad needs the whole minute for itself, so even one started in the first second would run
    // past the end. Only the ad length differs from the run above.
    EXPECT_EQ(Simulation(c).run().boosts, 0) << "the minute ends before the ad does";
}

TEST(Simulation, IntervalsLongerThanAnyCountOfFramesMeanNever) {
    SimConfig c;
    c.days = 1.0;
    // Turned into frames, such an interval is far beyond a 32-bit count: 6e13 at 60 frames a
    // second. It has to act as never instead of wrapping to a small number.
    c.sampleSeconds = 1e12;
    c.driveOffSeconds = 1e12;
    Simulation sim(c);
    const auto r = sim.run();
    EXPECT_EQ(r.samples.size(), 2u * 6u) << "only the rows at the ends of the sessions";
    EXPECT_EQ(r.enemiesDrivenOff, 0);
    EXPECT_FALSE(r.tutorialEnded.reached());
}

TEST(Simulation, RefusesConfigurationsThatCannotRun) {
    struct Case {
        const char* what;
        // Applied to a fresh default configuration, so each case is refused for its own change
        // alone.
        std::function<void(SimConfig&)> change;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"no days", [](SimConfig& c) { c.days = 0; }, "days"},
        {"sessions overlap",
         [](SimConfig& c) {
             c.sessionsPerDay = 20;
             c.sessionMinutes = 60;
         },
         "do not fit"},
        {"past 2038",
         [](SimConfig& c) {
             // 30 days are 2,592,000 s, which takes this start past the 32-bit limit of
             // 2,147,483,647.
             c.startTime = 2'147'000'000;
             c.days = 30;
         },
         "2038"},
        {"no frames", [](SimConfig& c) { c.fps = 0; }, "frames per second"},
        {"tap storm", [](SimConfig& c) { c.tapsPerSecond = 1000; }, "taps per second"},
        {"script without file", [](SimConfig& c) { c.strategy = balance::StrategyKind::Script; }, "script"},
        {"endless ad", [](SimConfig& c) { c.adSeconds = 1e9; }, "ad length"},
        {"last session past 2038",
         [](SimConfig& c) {
             // The 86.4 s of the run itself would end before the limit, which is 100 s away. It is
             // the session begun in that time that runs past it.
             c.startTime = 2'147'483'647 - 100;
             c.days = 0.001;
         },
         "2038"},
        {"a row per frame for a year",
         [](SimConfig& c) {
             c.days = 365;
             c.sampleSeconds = 0.001;
         },
         "raise --sample"},
    };
    for (const Case& k : cases) {
        SimConfig c;
        k.change(c);
        const std::string why = Simulation::validate(c);
        EXPECT_NE(why.find(k.message), std::string::npos) << k.what << ": " << why;
        // The constructor itself has to throw, before any run. The braces matter, as Simulation(c)
        // alone in a statement would declare a new variable c.
        EXPECT_THROW(Simulation{c}, std::invalid_argument) << k.what;
    }
    // An empty string means that the configuration is accepted, and the defaults must be.
    EXPECT_EQ(Simulation::validate(SimConfig{}), "");
}

}  // namespace
