// The order of random draws, rebuilt from a bare MT19937 with the same seed: scripted runs and
// the screens depend on it, so it is checked against the documented recipe rather than against
// the code that makes it.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "GameTestSupport.h"

namespace {

using gametest::START;

class RawStream {
public:
    explicit RawStream(uint32_t seed) : engine_(seed) {}
    double next() {
        const double low = static_cast<double>(engine_());
        const double high = static_cast<double>(engine_());
        return (low + high * 4294967296.0) / 18446744073709551616.0;
    }
    int intIn(int a, int b) { return static_cast<int>(next() * (b - a + 1) + a); }

private:
    std::mt19937 engine_;
};

TEST(DrawOrder, TutorialEndThenScheduleDrawKindBeforeInterval) {
    int32_t now = START;
    setNowSource([&now] { return now; });
    GameManager gm;
    gm.seedRandom(2024);
    gm.getStageInfo(0)->buyNextItem();  // strongest kind 0: the kind draw is getIntRand(1, 1)
    RawStream raw(2024);

    while (!gm.hasTutorialEnded())
        gm.proceedTutorialState();
    raw.next();  // kind
    const int foreground = START + raw.intIn(60, 180);
    auto s = nlohmann::json::parse(dumpGameState(gm));
    EXPECT_EQ(s["enemyPredicate"]["appearDate"], foreground);
    EXPECT_EQ(s["enemyPredicate"]["type"], 0);

    gm.onEnterBackground();
    s = nlohmann::json::parse(dumpGameState(gm));
    int64_t t = START;
    for (const auto& visit : s["enemyPredicates"]) {
        raw.next();  // kind
        t += raw.intIn(3000, 4200);
        EXPECT_EQ(visit["appearDate"].get<int64_t>(), t);
    }

    // Extending the schedule: a test interval, a kind, then the interval used.
    now = static_cast<int32_t>(t) + 20000;
    std::vector<int64_t> extended;
    while (true) {
        if (t + raw.intIn(3000, 4200) >= now)
            break;
        raw.next();
        t += raw.intIn(3000, 4200);
        extended.push_back(t);
    }
    std::vector<int64_t> replayed;
    for (int64_t d : extended) {
        if (d < now)
            replayed.push_back(d);  // a last interval may overshoot the return
    }
    ASSERT_FALSE(replayed.empty());
    gm.onEnterForeground();
    const EnemyHistory* last = gm.getEnemyHistory(gm.getEnemyHistoryCount() - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->appearDate, replayed.back());
    EXPECT_EQ(gm.getTotalEnemyAppearCount(), 24 + static_cast<int>(replayed.size()));

    // The stream continues where the replay left it.
    EXPECT_EQ(gm.getRand(), raw.next());
    setNowSource({});
}

TEST(DrawOrder, TheStreamStaysTheStandardOneAcrossManyRefills) {
    // The engine refills its state every 624 outputs; a long replay goes through hundreds.
    for (uint32_t seed : {0u, 1u, 5489u, 2024u, 0xffffffffu}) {
        GameManager gm;
        gm.seedRandom(seed);
        RawStream raw(seed);
        for (int n = 0; n < 5000; ++n) {
            ASSERT_EQ(gm.getRand(), raw.next()) << "seed " << seed << ", draw " << n;
        }
    }
}

}  // namespace
