// The production speed is kept between its changes: after each thing that changes it, a game
// that had the speed at hand answers exactly what a game computing it afresh answers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GameTestSupport.h"
#include "game/RemoteValues.h"

namespace {

using gametest::START;

struct Cause {
    const char* name;
    std::function<void(GameManager&)> apply;
    bool withBoost;  // compares the speed with the boost factor (getTotalHeroProdSpeed)
};

// A game with a few stages open, one powerup item short of its unlock and taps short of the
// second generator.
void prepare(GameManager& gm) {
    gm.seedRandom(5);
    while (!gm.hasTutorialEnded())
        gm.proceedTutorialState();
    gm.addHeroNum(UINT64_MAX);
    for (int stage = 0; stage < 3; ++stage) {
        for (int n = 0; n < 4; ++n)
            gm.buyNextStageItem(stage);
    }
    const GeneratorData* second = GameManager::getGeneratorData(1);
    while (gm.getTotalTapGeneratorCount() + 1 < second->unlockTapCount)
        gm.tapGenerator();
}

double remoteCoef = 2.0;

const Cause kCauses[] = {
    {"a stage item bought", [](GameManager& gm) { gm.buyNextStageItem(1); }, false},
    {"a stage opened", [](GameManager& gm) { gm.buyNextStageItem(3); }, false},
    {"a stage record changed in place", [](GameManager& gm) { gm.getStageInfo(2)->buyNextItem(); }, false},
    {"a powerup item bought",
     [](GameManager& gm) {
         while (!gm.isStagePowerupItemUnlocked(0, 0))
             gm.buyNextStageItem(0);
         gm.buyStagePowerupItem(0, 0);
     },
     false},
    {"a generator unlocked by a tap", [](GameManager& gm) { gm.tapGenerator(); }, false},
    {"a generator bought",
     [](GameManager& gm) {
         gm.tapGenerator();
         gm.buyGenerator(1);
     },
     false},
    {"the review bonus", [](GameManager& gm) { gm.setReviewed(); }, false},
    {"a boost started", [](GameManager& gm) { gm.shareBoost(); }, true},
    {"the remote boost factor", [](GameManager&) { remoteCoef = 3.25; }, true},
};

class ProductionCache : public gametest::GameTest, public ::testing::WithParamInterface<Cause> {
protected:
    void SetUp() override {
        remoteCoef = 2.0;
        setRemoteValueSource(
            {[](const char*, int def) { return def; },
             [](const char* key, double def) { return std::string(key) == "sbc" ? remoteCoef : def; }});
    }
    void TearDown() override { setRemoteValueSource({}); }
    static double speedOf(const GameManager& g, bool withBoost) {
        return withBoost ? g.getTotalHeroProdSpeed() : g.getTotalHeroProdSpeedWithoutBoost();
    }
};

TEST_P(ProductionCache, EachChangeIsSeenAtOnceAndMatchesAFreshComputation) {
    const Cause& cause = GetParam();
    if (std::string(cause.name) == "the remote boost factor")
        gm->shareBoost();
    prepare(*gm);
    // Read twice: the second read answers from what the first kept.
    const double before = speedOf(*gm, cause.withBoost);
    ASSERT_EQ(speedOf(*gm, cause.withBoost), before);
    gm->update(1.0 / 60.0);

    cause.apply(*gm);
    const double after = speedOf(*gm, cause.withBoost);
    EXPECT_NE(after, before) << cause.name;

    // The same history, never asked before: computed afresh.
    remoteCoef = 2.0;
    auto fresh = std::make_unique<GameManager>();
    if (std::string(cause.name) == "the remote boost factor")
        fresh->shareBoost();
    prepare(*fresh);
    fresh->update(1.0 / 60.0);
    cause.apply(*fresh);
    EXPECT_EQ(speedOf(*fresh, cause.withBoost), after) << cause.name;
}

TEST_P(ProductionCache, AFrameProducesWhatTheSpeedSays) {
    const Cause& cause = GetParam();
    prepare(*gm);
    gm->subHeroNum(UINT64_MAX);
    gm->update(0.5);
    cause.apply(*gm);
    gm->subHeroNum(UINT64_MAX);
    const double speed = gm->getTotalHeroProdSpeed();
    gm->update(2.0);
    EXPECT_NEAR(static_cast<double>(gm->getCurrentHeroNum()), 2.0 * speed, 1.0) << cause.name;
}

void PrintTo(const Cause& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryCause, ProductionCache, ::testing::ValuesIn(kCauses));

}  // namespace

namespace {

// The next item's price goes on from the last level asked; it must equal a record that starts
// over (a loaded save that lowers the level is in the persistence tests).
TEST(StagePriceCache, APriceKeptBetweenLevelsMatchesAFreshRecord) {
    for (int stage : {0, 4, 9}) {
        StageInfo kept(stage);
        for (int level : {0, 1, 2, 3, 10, 40, 41, 200, 1000}) {
            while (kept.getItemCount() < level)
                kept.buyNextItem();
            StageInfo fresh(stage);
            while (fresh.getItemCount() < level)
                fresh.buyNextItem();
            (void)kept.getNextItemPrice();
            EXPECT_EQ(kept.getNextItemPrice(), fresh.getNextItemPrice()) << stage << " at " << level;
        }
    }
}

}  // namespace
