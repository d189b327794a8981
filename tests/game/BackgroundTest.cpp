// The schedule drawn on leaving, the forecast and the replay of the time away.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "GameTestSupport.h"
#include "game/CountMath.h"

namespace {

using gametest::GameTest;
using gametest::START;

// Starts every test with the tutorial over and 1000 items on stage 0. At 0.1 heroes per item that
// is 100 heroes per second, of which the time away credits 4 in 100. The hand-worked figures below
// rest on this, such as 600 seconds away giving 2400 heroes.
class BackgroundTest : public GameTest {
protected:
    BackgroundTest() {
        endTutorial();
        setStageLevel(0, 1000);  // 100 heroes per second, 4 while away
    }

    // Reads the stored schedule out of the serialized state, in stored order. The dates are
    // copies, so a test can still compare against them after a return has emptied the schedule.
    std::vector<int32_t> scheduleDates() const {
        std::vector<int32_t> dates;
        // The named copy keeps the document alive while the loop walks an array inside it.
        const auto s = state();
        for (const auto& p : s["enemyPredicates"])
            dates.push_back(p["appearDate"]);
        return dates;
    }

    // Grants exactly the price before each purchase, and asks for it anew every time because it
    // depends on the killers held. A failed ASSERT leaves only this helper, not the calling test.
    void buyKillers(int n) {
        for (int k = 0; k < n; ++k) {
            gm->addHeroNum(gm->getNextKillerPrice());
            ASSERT_TRUE(gm->buyNextKiller());
        }
    }
};

TEST_F(BackgroundTest, LeavingDrawsADayOfVisits) {
    gm->onEnterBackground();
    const auto dates = scheduleDates();
    ASSERT_EQ(dates.size(), 24u);
    // The first gap is measured from the moment of leaving, the others from the visit before. With
    // gaps of 3000 to 4200 seconds, 24 visits cover between 20 and 28 hours.
    int32_t prev = START;
    for (int32_t d : dates) {
        EXPECT_GE(d - prev, 3000);
        EXPECT_LE(d - prev, 4200);
        prev = d;
    }
    // The single pending visit is stored apart from the schedule. Once the schedule is drawn it
    // holds type -1, so the same span is not served by both.
    EXPECT_EQ(state()["enemyPredicate"]["type"], -1);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"predicated", "onEnterBackground"}));
}

TEST_F(BackgroundTest, TenMinutesAwayCreditsProductionOnly) {
    const double speed = gm->getBackgroundTotalHeroProdSpeed();
    gm->onEnterBackground();
    // Shorter than the smallest gap of 3000 seconds, so no visit can fall due whatever was drawn.
    now = START + 600;
    gm->onEnterForeground();
    EXPECT_EQ(gm->getCurrentHeroNum(), countmath::toCount(600 * speed));
    // The plain number pins the speed as well. The line before would still pass if the rate itself
    // changed.
    EXPECT_EQ(gm->getCurrentHeroNum(), 2400u);
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), 0);
    // A return uses up the schedule, so the next leaving has to draw a new one.
    EXPECT_TRUE(state()["enemyPredicates"].empty());
    EXPECT_EQ(delegate.count("predicateRealized"), 1);
    EXPECT_EQ(delegate.events.back(), "onEnterForeground");
}

TEST_F(BackgroundTest, ThreeHoursWithTwoKillers) {
    buyKillers(2);
    // The model below counts from zero, so whatever the purchases left in hand must go first.
    setHeroes(0);
    const double speed = gm->getBackgroundTotalHeroProdSpeed();
    gm->onEnterBackground();
    const auto dates = scheduleDates();
    now = START + 3 * 3600;

    // The result the replay must reach, visit by visit.
    uint64_t heroes = 0;
    int32_t prev = START;
    int visits = 0;
    uint64_t taken = 0;
    for (int32_t d : dates) {
        // A visit due exactly at the return is not part of the replay.
        if (d >= now)
            continue;
        // Each span is cut to whole heroes by itself. Multiplying the full three hours once could
        // give a slightly larger total than the replay does.
        heroes += countmath::toCount((d - prev) * speed);
        // The two killers meet the earliest visits, which then take nothing. Only a third visit
        // gets to attack.
        if (++visits > 2) {
            // The first attack comes on arrival and another every 5 seconds, up to ten. A visit 12
            // seconds old gives 12 / 5 + 1 = 3.4, so 3 attacks, and from 45 seconds on it is the
            // full 10.
            const int attacks = std::min(10, static_cast<int>((now - d) / 5.0 + 1.0));
            // A full visit takes 12 percent of the heroes held when it arrives, and fewer attacks
            // take their tenths of it. Production after the arrival is not touched, which is why
            // the span is added before the loss.
            const uint64_t x =
                countmath::toCount(static_cast<double>(heroes) * (12.0 / 100.0 * attacks / 10.0));
            heroes -= x;
            taken += x;
        }
        prev = d;
    }
    // The last span runs from the latest replayed visit to the return.
    heroes += countmath::toCount((now - prev) * speed);
    // Two visits come after 8400 seconds at the latest, within the 10800 away. A fourth needs at
    // least 12000, so whatever the seed there are two or three.
    ASSERT_GE(visits, 2);
    ASSERT_LE(visits, 3);

    gm->onEnterForeground();
    EXPECT_EQ(gm->getCurrentHeroNum(), heroes);
    EXPECT_EQ(gm->getKillEnemyNumInBackground(), 2);
    EXPECT_EQ(gm->getKilledHeroNumInBackground(), taken);
    EXPECT_EQ(gm->getCurrentKillerCount(), 0);
    EXPECT_EQ(gm->getTotalUsedKillerCount(), 2);
    EXPECT_EQ(gm->getTotalKillEnemyCount(), 2);
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), visits);
    EXPECT_EQ(gm->getTotalHeroNumKilledByEnemy(), taken);
    EXPECT_EQ(gm->getNextKillerPrice(), 100u);  // falls again once both are used
    // The history keeps four records, so with three visits at most none has been pushed out and
    // record k belongs to date k.
    ASSERT_EQ(gm->getEnemyHistoryCount(), visits);
    for (int k = 0; k < visits; ++k) {
        const EnemyHistory* record = gm->getEnemyHistory(k);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->appearDate, dates[static_cast<size_t>(k)]);
        EXPECT_TRUE(record->isBackground);
        EXPECT_EQ(record->killed, k < 2);
        // Only the third visit can go unkilled, so its record carries the whole loss.
        EXPECT_EQ(record->killedHeroNum, k < 2 ? 0u : taken);
    }
}

TEST_F(BackgroundTest, AVisitTwelveSecondsAgoHasMadeThreeAttacks) {
    const double speed = gm->getBackgroundTotalHeroProdSpeed();
    gm->onEnterBackground();
    const int32_t visit = scheduleDates().front();
    // Attacks at 0, 5 and 10 seconds have happened and the one at 15 has not. With 12000 heroes at
    // the visit, 3 tenths of 12 percent take about 432.
    now = visit + 12;
    gm->onEnterForeground();
    const uint64_t atVisit = countmath::toCount((visit - START) * speed);
    const uint64_t taken = countmath::toCount(static_cast<double>(atVisit) * (12.0 / 100.0 * 3 / 10.0));
    EXPECT_GT(taken, 0u);
    EXPECT_EQ(gm->getKilledHeroNumInBackground(), taken);
    EXPECT_EQ(gm->getEnemyHistory(0)->killedHeroNum, taken);
    EXPECT_FALSE(gm->getEnemyHistory(0)->killed);
    // The loss is worked out on the balance at the visit. The 12 seconds since then are credited
    // in full afterwards.
    EXPECT_EQ(gm->getCurrentHeroNum(), atVisit - taken + countmath::toCount(12 * speed));
}

TEST_F(BackgroundTest, AScheduleThatEndedBeforeTheReturnIsExtended) {
    gm->onEnterBackground();
    const auto dates = scheduleDates();
    // Two days are 172800 seconds, while 24 visits end after 100800 at the latest, so the stored
    // schedule always runs out.
    now = START + 2 * 86400;

    // The extension draws a test interval, a kind and the interval used, in that order: a twin
    // driven the same way predicts the dates.
    std::vector<int32_t> expected(dates.begin(), dates.end());
    {
        // Both managers read this one clock. It goes back to START so that the twin leaves at the
        // same moment, and is set forward again before the extension is worked out.
        now = START;
        GameManager twin;
        twin.seedRandom(12345);
        while (!twin.hasTutorialEnded())
            twin.proceedTutorialState();
        // Leaving uses up the same draws that the first manager's leaving did, which puts the
        // twin's stream at the point where the extension begins.
        twin.onEnterBackground();
        now = START + 2 * 86400;
        int64_t t = dates.back();
        // The condition draws an interval only to decide whether to go on, and the body draws
        // another to move by. The two differ, so the last date added may lie past the return.
        // Leaving out one of the three draws would shift every later date.
        while (t + twin.getNextEnemyAppearSecSinceNowBackground(0) < now) {
            twin.getAppearNextEnemy();
            t += twin.getNextEnemyAppearSecSinceNowBackground(0);
            expected.push_back(static_cast<int32_t>(t));
        }
    }
    std::vector<int32_t> replayed;
    for (int32_t d : expected) {
        // Drops a last date at or after the return, which the replay does not count either.
        if (d < now)
            replayed.push_back(d);
    }
    // More than the 24 stored visits shows that the extension really ran.
    ASSERT_GT(replayed.size(), 24u);

    gm->onEnterForeground();
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), static_cast<int>(replayed.size()));
    ASSERT_EQ(gm->getEnemyHistoryCount(), 4);
    for (int k = 0; k < 4; ++k) {
        // The history holds the last four visits, oldest first. With 48 replayed, record 0 is
        // visit 44 counted from zero.
        EXPECT_EQ(gm->getEnemyHistory(k)->appearDate, replayed[replayed.size() - 4 + static_cast<size_t>(k)]);
        EXPECT_TRUE(gm->getEnemyHistory(k)->isBackground);
    }
    EXPECT_TRUE(state()["enemyPredicates"].empty());
}

TEST_F(BackgroundTest, TheSameSeedReplaysIdentically) {
    // Seeding directly before leaving makes earlier draws irrelevant. The clock is set inside too,
    // since a run leaves it five days ahead.
    auto run = [this](GameManager& m) {
        m.seedRandom(777);
        now = START;
        m.onEnterBackground();
        now = START + 5 * 86400;
        m.onEnterForeground();
        return dumpGameState(m);
    };
    const std::string first = run(*gm);
    now = START;
    GameManager other;
    while (!other.hasTutorialEnded())
        other.proceedTutorialState();
    // Brings the second manager to the same level on stage 0, since production has to match for
    // the hero counts to agree.
    for (int n = 0; n < 1000; ++n)
        other.getStageInfo(0)->buyNextItem();
    // Same rules and stream; only the debut and the delegate differ.
    auto strip = [](std::string s) {
        auto j = nlohmann::json::parse(s);
        j.erase("debutDate");
        j.erase("delegate");
        j.erase("enemyPredicate");
        return j;
    };
    // Parsed documents are compared, so every field that was not removed has to agree, including
    // counts, history and the stream's effects.
    EXPECT_EQ(strip(first), strip(run(other)));
}

TEST_F(BackgroundTest, EachVisitPushesOutTheOldestRecord) {
    // Four forced visits fill the history with foreground records.
    for (int n = 0; n < 4; ++n) {
        ASSERT_TRUE(gm->forceAppearEnemy());
        gm->disappearEnemy();
    }
    gm->onEnterBackground();
    const int32_t second = scheduleDates()[1];
    // Two visits are due by now. A third is at least 3000 seconds after the second, so exactly two
    // of the four old records are pushed out.
    now = second + 60;
    gm->onEnterForeground();
    ASSERT_EQ(gm->getEnemyHistoryCount(), 4);
    EXPECT_FALSE(gm->getEnemyHistory(1)->isBackground);
    EXPECT_TRUE(gm->getEnemyHistory(2)->isBackground);
    EXPECT_EQ(gm->getEnemyHistory(3)->appearDate, second);
}

TEST_F(BackgroundTest, ASecondTripAwayBeforeAFrameCreditsTheSpanOnce) {
    gm->onEnterBackground();
    now = START + 600;
    gm->onEnterForeground();
    const uint64_t once = gm->getCurrentHeroNum();
    // The return moves the start of the next span up to the present. Without that, the second trip
    // would credit the same 600 seconds again.
    EXPECT_EQ(state()["lastUpdateTime"], START + 600);
    // Back to the background from the title scene, or during an ad, with no update between.
    gm->onEnterBackground();
    gm->onEnterForeground();
    EXPECT_EQ(gm->getCurrentHeroNum(), once);
    now = START + 700;
    gm->onEnterBackground();
    gm->onEnterForeground();
    // Only the 100 seconds since the last return count, at 4 heroes each.
    EXPECT_EQ(gm->getCurrentHeroNum(), once + 400);
}

TEST_F(BackgroundTest, ABoostThatEndedAwayIsReportedOnceOnTheNextFrame) {
    gm->shareBoost();
    now = START + 10;
    // A frame inside the 60 seconds of the boost, so it is still running when the game is left. It
    // then ends at START + 60, during the absence.
    gm->update(1.0 / 60);
    gm->onEnterBackground();
    now = START + 1000;
    gm->onEnterForeground();
    // The return itself stays silent. The end is held back for the first frame after it.
    EXPECT_EQ(delegate.count("shareBoostEnded"), 0);
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 1);
    gm->update(1.0 / 60);
    // A long gap between frames must not bring the old end up again.
    now = START + 2000;
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 1);
}

TEST_F(BackgroundTest, ANewBoostBeforeTheFirstFrameDropsTheEndOfTheOldOne) {
    gm->shareBoost();
    now = START + 10;
    gm->update(1.0 / 60);
    gm->onEnterBackground();
    // Past START + 3660, when the recovery of the old boost is over, so a new one may start before
    // any frame has reported the old end.
    now = START + 5000;
    gm->onEnterForeground();
    ASSERT_TRUE(gm->canStartShareBoost());
    gm->shareBoost();
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 0);  // the running boost has not ended
    // The end of the second boost, which must still be reported although the first one's end was
    // dropped.
    now = START + 5060;
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 1);
}

TEST_F(BackgroundTest, ABoostEndReportedBeforeLeavingIsNotRepeated) {
    gm->shareBoost();
    now = START + 60;
    gm->update(1.0 / 60);
    ASSERT_EQ(delegate.count("shareBoostEnded"), 1);
    gm->onEnterBackground();
    now = START + 1000;
    gm->onEnterForeground();
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 1);
}

TEST_F(BackgroundTest, NothingHappensAwayBeforeTheTutorialEnds) {
    // The fixture has already ended the tutorial of its own manager, so a new one is needed here.
    GameManager fresh;
    // One item gives 0.1 heroes per second, about 0.004 while away. A day would bring some 345
    // heroes if the time were credited, so the zero below means something.
    fresh.getStageInfo(0)->buyNextItem();
    fresh.onEnterBackground();
    EXPECT_TRUE(nlohmann::json::parse(dumpGameState(fresh))["enemyPredicates"].empty());
    EXPECT_TRUE(fresh.getPredicts()->empty());
    now = START + 86400;
    EXPECT_FALSE(fresh.onApplicationLaunched());
    fresh.onEnterForeground();
    EXPECT_EQ(fresh.getCurrentHeroNum(), 0u);
}

TEST_F(BackgroundTest, LaunchReplaysTheStoredTime) {
    gm->onEnterBackground();
    now = START + 600;
    // A launch runs the same replay as a return and gives true when it did. It sends no
    // onEnterForeground, since the app was started and not brought back.
    EXPECT_TRUE(gm->onApplicationLaunched());
    EXPECT_EQ(gm->getCurrentHeroNum(), 2400u);
    EXPECT_EQ(delegate.count("onEnterForeground"), 0);
}

TEST_F(BackgroundTest, AClockSetBackCreditsNothingUntilItPassesTheLatestMomentSeen) {
    now = START + 10000;
    gm->update(0.0);  // the latest moment seen, ahead of the clock about to be set back
    // Frames may already have brought visits by this time, so later checks compare with this count
    // and not with zero.
    const int visits = gm->getTotalEnemyAppearCount();
    gm->onEnterBackground();
    now = START;
    gm->onEnterForeground();
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), visits);
    EXPECT_EQ(gm->getLatestSeenTime(), START + 10000);
    // Still behind it: the time between was credited before.
    now = START + 600;
    gm->onEnterBackground();
    gm->onEnterForeground();
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    // Past it: only the span after it.
    now = START + 10600;
    gm->onEnterBackground();
    gm->onEnterForeground();
    EXPECT_EQ(gm->getCurrentHeroNum(), 2400u);
    EXPECT_EQ(gm->getLatestSeenTime(), START + 10600);
}

TEST_F(BackgroundTest, FramesAndReplaysRaiseTheLatestMomentSeenAndLeavingDoesNot) {
    struct Step {
        const char* what;
        int32_t at;
        int32_t latest;
    };
    // The steps run in order on one manager, each building on the one before. Leaving at START +
    // 90 keeps 50, and an update with the clock set back keeps 700.
    const Step steps[] = {
        {"update", START + 50, START + 50},   {"leave", START + 90, START + 50},
        {"return", START + 700, START + 700}, {"update", START - 5000, START + 700},
        {"leave", START - 4000, START + 700}, {"return", START + 800, START + 800},
        {"launch", START + 900, START + 900},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.what) + " at START + " + std::to_string(step.at - START));
        now = step.at;
        // Made a string so that the comparisons below look at the text and not at pointers.
        const std::string what = step.what;
        if (what == "update")
            gm->update(1.0 / 60);
        else if (what == "leave")
            gm->onEnterBackground();
        else if (what == "return")
            gm->onEnterForeground();
        else
            gm->onApplicationLaunched();
        EXPECT_EQ(gm->getLatestSeenTime(), step.latest);
        EXPECT_EQ(state()["latestSeenTime"], step.latest);
    }
}

TEST_F(BackgroundTest, ScheduledVisitsBeforeTheSpanStartAreNotReplayedNorExtendedFrom) {
    // A schedule drawn while the clock stood a year back, then the clock set right again.
    now = START + 600;
    gm->update(0.0);
    const int visits = gm->getTotalEnemyAppearCount();  // the foreground visit due by now
    const uint64_t held = gm->getCurrentHeroNum();
    // All 24 dates drawn here lie within about a day of this moment, far before the span that is
    // credited later.
    now = START - 365 * 86400;
    gm->onEnterBackground();
    now = START + 1200;
    const double speed = gm->getBackgroundTotalHeroProdSpeed();
    gm->onEnterForeground();
    // Extending from those old dates would step through more than 7500 visits to cover the year.
    // The count must not move at all.
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), visits);
    // Credit starts at START + 600, the latest moment seen, so 600 of the 1200 seconds remain.
    EXPECT_EQ(gm->getCurrentHeroNum(), held + countmath::toCount(600 * speed));
}

TEST_F(BackgroundTest, AStoredScheduleAheadOfTheClockIsNotReplayed) {
    gm->onEnterBackground();
    now = START - 86400;  // the phone's clock set back a day while away
    gm->onEnterForeground();
    EXPECT_EQ(gm->getCurrentHeroNum(), 0u);
    EXPECT_EQ(gm->getTotalEnemyAppearCount(), 0);
    // The start of the next span follows the clock backwards, unlike the latest moment seen, which
    // stays put.
    EXPECT_EQ(state()["lastUpdateTime"], START - 86400);
}

TEST_F(BackgroundTest, ALongAbsenceIsReplayedCompletely) {
    constexpr int32_t away = 10 * 365 * 86400;  // ten years, still inside the date range
    now = START + away;
    const double speed = gm->getBackgroundTotalHeroProdSpeed();
    // No leaving came before, so there is no stored schedule and the replay has to draw all its
    // visits itself.
    EXPECT_TRUE(gm->onApplicationLaunched());
    const int visits = gm->getTotalEnemyAppearCount();
    EXPECT_GE(visits, away / 4200);
    EXPECT_LE(visits, away / 3000 + 1);
    // Every span credited, less at most one truncated hero per span.
    const double credited = static_cast<double>(gm->getTotalHeroNum());
    EXPECT_LE(credited, away * speed);
    // There is one span before each visit and one after the last, hence visits + 1 roundings of
    // less than one hero each.
    EXPECT_GE(credited, away * speed - visits - 1);
    EXPECT_EQ(gm->getEnemyHistoryCount(), 4);
    EXPECT_EQ(state()["lastUpdateTime"], START + away);
    gm->update(1.0 / 60);
    EXPECT_EQ(delegate.count("shareBoostEnded"), 0);  // the span held no boost: none was started
}

TEST_F(BackgroundTest, SchedulesNearTheEndOfTheDateRangeDoNotOverflow) {
    // The first visit still fits into the remaining 5000 seconds, since a gap is 4200 at most. The
    // second is at least 6000 away and would pass the largest 32-bit date.
    now = INT32_MAX - 5000;
    gm->update(0.0);
    gm->onEnterBackground();
    for (int32_t d : scheduleDates())
        EXPECT_LE(d, INT32_MAX);
    // Dates beyond the range are held at its end. A wrapped date would be negative and show up as
    // a negative time below.
    EXPECT_EQ(scheduleDates().back(), INT32_MAX);
    for (const PredicateInfo& p : *gm->getPredicts())
        EXPECT_GE(p.secSinceNow, 0);
    now = INT32_MAX;
    gm->onEnterForeground();
    EXPECT_GE(gm->getTotalEnemyAppearCount(), 1);
    EXPECT_TRUE(state()["enemyPredicates"].empty());
}

class ForecastTest : public BackgroundTest {};

TEST_F(ForecastTest, ListsEveryVisitKilledFirst) {
    buyKillers(2);
    setHeroes(0);
    gm->onEnterBackground();
    const auto dates = scheduleDates();
    const auto* predicts = gm->getPredicts();
    ASSERT_GE(predicts->size(), 24u);
    const auto schedule = state()["enemyPredicates"];
    for (size_t k = 0; k < 24; ++k) {
        const PredicateInfo& p = (*predicts)[k];
        // The forecast spends the killers in hand on the earliest visits, as the replay does.
        EXPECT_EQ(p.kind, k < 2 ? PredicateKind::EnemyKilled : PredicateKind::EnemyAppeared);
        EXPECT_EQ(p.secSinceNow, dates[k] - START);
        EXPECT_EQ(p.enemyType, schedule[k]["type"].get<int>());
        EXPECT_EQ(p.value, 0u);
    }
}

TEST_F(ForecastTest, ForecastsTheNextStageWhenItIsReachable) {
    gm->onEnterBackground();
    const auto* predicts = gm->getPredicts();
    // The visits come first, and whatever else is forecast follows them, here one entry.
    ASSERT_EQ(predicts->size(), 25u);
    const PredicateInfo& stage = predicts->back();
    EXPECT_EQ(stage.kind, PredicateKind::BuyNextStage);
    EXPECT_EQ(stage.enemyType, ENEMY_TYPE_NONE);
    // Stage 1 opens at 100 heroes; 4 heroes per second away.
    EXPECT_EQ(stage.secSinceNow, static_cast<int>(100 / gm->getBackgroundTotalHeroProdSpeed()));
    // A speed a hair above 4 would cut 100 / 4 down to 24, so one second of slack is allowed.
    EXPECT_NEAR(stage.secSinceNow, 25, 1);
}

TEST_F(ForecastTest, ForecastsAnUnlockedGeneratorAndTheFormerMaximum) {
    // Generator 1 unlocks at 100 taps, and only an unlocked one is forecast.
    for (int n = 0; n < 100; ++n)
        gm->tapGenerator();
    setHeroes(200);  // stage 1 costs 100: no stage entry
    // Leaves 50 in hand with a former maximum of 200. The stage at 100, the generator at 5000 and
    // the old maximum are then all still ahead.
    gm->subHeroNum(150);
    gm->onEnterBackground();
    std::vector<PredicateKind> kinds;
    for (size_t k = 24; k < gm->getPredicts()->size(); ++k)
        kinds.push_back((*gm->getPredicts())[k].kind);
    EXPECT_EQ(kinds, (std::vector<PredicateKind>{PredicateKind::BuyNextStage, PredicateKind::BuyNextGenerator,
                                                 PredicateKind::MaxTotalCharaNum}));
    const double speed = gm->getBackgroundTotalHeroProdSpeed();
    // The entries are not sorted by time: the generator comes after about 1237 seconds, yet stands
    // before the maximum at about 37.
    EXPECT_EQ((*gm->getPredicts())[25].secSinceNow, static_cast<int>((5000 - 50) / speed));
    EXPECT_EQ((*gm->getPredicts())[26].secSinceNow, static_cast<int>((200 - 50) / speed));
}

TEST_F(ForecastTest, ALockedGeneratorIsNotForecast) {
    gm->onEnterBackground();
    for (const PredicateInfo& p : *gm->getPredicts())
        EXPECT_NE(p.kind, PredicateKind::BuyNextGenerator);
}

TEST_F(ForecastTest, ForecastsTheBoostRecovery) {
    gm->shareBoost();
    now = START + 100;
    gm->update(0.0);
    gm->onEnterBackground();
    const PredicateInfo& last = gm->getPredicts()->back();
    EXPECT_EQ(last.kind, PredicateKind::ShareBoostRecovered);
    // The boost ends at START + 60 and needs 3600 seconds to recover. Seen from START + 100, that
    // leaves 3560.
    EXPECT_EQ(last.secSinceNow, START + 60 + 3600 - (START + 100));
}

TEST_F(ForecastTest, NoProductionMeansNoReachDate) {
    GameManager idle;
    while (!idle.hasTutorialEnded())
        idle.proceedTutorialState();
    idle.onEnterBackground();
    EXPECT_EQ(idle.getPredicts()->size(), 24u);
    // With no production no target is ever met, and -1 stands for that instead of a date.
    EXPECT_EQ(idle.getHeroNumReachedDateInBackgroundSinceNow(100), -1);
}

TEST_F(ForecastTest, AReachDateBeforeNowIsTheMomentFromTheLastUpdateAndIsNotForecast) {
    setHeroes(0);
    now = START + 100000;  // no frame since START: the span is not credited yet
    gm->onEnterBackground();
    const double speed = gm->getBackgroundTotalHeroProdSpeed();
    // The result is a date, not a number of seconds. It counts from the last update, so 100 heroes
    // fall at about START + 25, long before the present.
    EXPECT_EQ(gm->getHeroNumReachedDateInBackgroundSinceNow(100), START + static_cast<int32_t>(100 / speed));
    for (const PredicateInfo& p : *gm->getPredicts())
        EXPECT_GT(p.secSinceNow, 0);
}

TEST_F(ForecastTest, TheTargetOutOfReachOfTheScheduleGivesMinusOne) {
    gm->onEnterBackground();
    // The schedule lasts at most 100800 seconds, about 403200 heroes, so this target lies far
    // beyond it. The 1000 below need only some 250 seconds.
    EXPECT_EQ(gm->getHeroNumReachedDateInBackgroundSinceNow(UINT64_MAX), -1);
    EXPECT_GT(gm->getHeroNumReachedDateInBackgroundSinceNow(1000), now);
}

}  // namespace
