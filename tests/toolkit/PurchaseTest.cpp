// The one purchase path: every kind of item against the rules (bought, short of heroes, full),
// its report names, and the game's buy() keeping the purchase in the store at once.
#include "toolkit/Purchase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"
#include "support/TempDir.h"

namespace {

// A fixed clock value, so that no result depends on when the tests run.
constexpr int32_t kStart = 1'700'000'000;

void endTutorial(GameManager& gm) {
    while (!gm.hasTutorialEnded())
        gm.proceedTutorialState();
}

// One row of the purchase table. The setUp step runs first and the price is added after it, so a
// row can bring the game into a state and still control whether the heroes suffice.
struct OutcomeCase {
    const char* name;
    PurchaseItem item;
    std::function<void(GameManager&)> setUp;  // after the tutorial, with no heroes
    bool giveHeroes;                          // enough heroes for the price
    PurchaseOutcome expected;
    const char* reportName;  // after a purchase; empty when none is made
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

// Taps until the generator unlocks, then takes away whatever the taps earned, so that giveHeroes
// alone decides whether the price can be paid. This relies on the subtraction stopping at zero.
void tapsFor(GameManager& gm, int generator) {
    while (!gm.isGeneratorUnlocked(generator))
        gm.tapGenerator();
    gm.subHeroNum(UINT64_MAX);
}

// Grants exactly the next price before each purchase, because the price is asked anew for every
// killer. The loop ends only if each purchase succeeds.
void fillKillers(GameManager& gm) {
    while (gm.getCurrentKillerCount() < gm.getMaxKillerCount()) {
        gm.addHeroNum(gm.getNextKillerPrice());
        gm.buyNextKiller();
    }
}

// A locked or already sold item has no outcome of its own: it reports ShortOfHeroes even when its
// price was granted. Full is kept for the killer stock, and its row grants heroes so that the
// refusal cannot come from the price.
const OutcomeCase kCases[] = {
    {"stage item", PurchaseItem::stageItem(0), {}, true, PurchaseOutcome::Bought, "stageItem_0_1"},
    {"stage item, too few heroes", PurchaseItem::stageItem(0), {}, false, PurchaseOutcome::ShortOfHeroes, ""},
    {"stage item of a locked stage",
     PurchaseItem::stageItem(3),
     {},
     true,
     PurchaseOutcome::ShortOfHeroes,
     ""},
    {"powerup item", PurchaseItem::powerup(0, 0),
     [](GameManager& gm) {
         // The bound of 200 lets the row fail in the checks instead of looping forever if the
         // powerup never unlocks.
         for (int n = 0; n < 200 && !gm.isStagePowerupItemUnlocked(0, 0); ++n) {
             gm.addHeroNum(gm.getNextStageItemPrice(0));
             gm.buyNextStageItem(0);
         }
     },
     true, PurchaseOutcome::Bought, "powerupItem_0_0"},
    {"powerup item still locked", PurchaseItem::powerup(0, 2), {}, true, PurchaseOutcome::ShortOfHeroes, ""},
    {"generator", PurchaseItem::generator(1), [](GameManager& gm) { tapsFor(gm, 1); }, true,
     PurchaseOutcome::Bought, "generator_1"},
    {"generator, too few heroes", PurchaseItem::generator(1), [](GameManager& gm) { tapsFor(gm, 1); }, false,
     PurchaseOutcome::ShortOfHeroes, ""},
    {"generator not yet unlocked", PurchaseItem::generator(1), {}, true, PurchaseOutcome::ShortOfHeroes, ""},
    {"case", PurchaseItem::caseItem(1), {}, true, PurchaseOutcome::Bought, "case1"},
    {"case already sold", PurchaseItem::caseItem(0), {}, true, PurchaseOutcome::ShortOfHeroes, ""},
    {"killer", PurchaseItem::killer(), {}, true, PurchaseOutcome::Bought, "killer1"},
    {"killer, too few heroes", PurchaseItem::killer(), {}, false, PurchaseOutcome::ShortOfHeroes, ""},
    {"killer with a full stock", PurchaseItem::killer(), &fillKillers, true, PurchaseOutcome::Full, ""},
};

class PurchaseOutcomes : public ::testing::TestWithParam<OutcomeCase> {
protected:
    void SetUp() override {
        setNowSource([] { return kStart; });
    }
    // The clock source is global, so the fixed one is dropped here and does not reach later tests.
    void TearDown() override { setNowSource({}); }
};

TEST_P(PurchaseOutcomes, TheRulesDecideAndARefusalChangesNothing) {
    const OutcomeCase& c = GetParam();
    GameManager gm;
    gm.seedRandom(3);
    endTutorial(gm);
    if (c.setUp)
        c.setUp(gm);
    if (c.giveHeroes)
        gm.addHeroNum(purchasePrice(gm, c.item));
    // Taken after the price is granted and before canBuy, so the comparison below also shows that
    // asking leaves the heroes alone when the purchase is refused.
    const uint64_t heroes = gm.getCurrentHeroNum();
    EXPECT_EQ(canBuy(gm, c.item), c.expected == PurchaseOutcome::Bought);

    EXPECT_EQ(tryBuy(gm, c.item), c.expected);
    if (c.expected == PurchaseOutcome::Bought) {
        EXPECT_LT(gm.getCurrentHeroNum(), heroes);
        // Asked after the purchase, so a name that carries a count, such as killer1, already
        // includes the item just bought.
        EXPECT_EQ(purchaseReportName(gm, c.item), c.reportName);
    } else {
        EXPECT_EQ(gm.getCurrentHeroNum(), heroes);
    }
}

// GoogleTest allows only letters, digits and underscores in these names and requires them to be
// unique. "killer, too few heroes" becomes killer__too_few_heroes, the comma and the space giving
// one underscore each.
INSTANTIATE_TEST_SUITE_P(EveryKind, PurchaseOutcomes, ::testing::ValuesIn(kCases), [](const auto& param) {
    std::string name;
    for (const char ch : std::string(param.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

class GamePurchase : public ::testing::Test {
protected:
    // The path is set before the old UserDefault instance is destroyed, so the next one to be
    // created belongs to this test's own directory.
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir_.str() + "/data");
        engine::UserDefault::destroyInstance();
        setNowSource([] { return kStart; });
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        setNowSource({});
    }
    testsupport::TempDir dir_;
};

TEST_F(GamePurchase, ABoughtItemIsInTheStoreAtOnceAndARefusedOneWritesNothing) {
    GameManager* gm = getGameManager();
    endTutorial(*gm);
    // Exactly the price of case 1, so the first purchase leaves nothing and the second must be
    // refused.
    gm->addHeroNum(GameManager::getCasePrice(1));
    EXPECT_EQ(buy(PurchaseItem::caseItem(1)), PurchaseOutcome::Bought);
    EXPECT_EQ(buy(PurchaseItem::caseItem(2)), PurchaseOutcome::ShortOfHeroes);

    engine::UserDefault::destroyInstance();  // as when the process ends
    GameManager reloaded;
    // The test never saves by itself, so whatever load finds was written by buy. The count of 2 is
    // the case owned from the start plus the one bought.
    SaveManager saver(&reloaded);
    ASSERT_TRUE(saver.load());
    EXPECT_EQ(reloaded.getCaseCount(), 2);
    EXPECT_EQ(reloaded.getCurrentHeroNum(), 0u);
}

}  // namespace
