// The stage views with the real desktop host shell in an embedded JVM: what a purchase reports to
// analytics. The host's log (DATA_DIR/host-log.jsonl) shows what the game asked of it. Each test
// runs in its own process and so starts its own JVM.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "screens/FieldTestSupport.h"
#include "support/DesktopHostFixture.h"

using nlohmann::json;
using screentest::FieldTest;

namespace {

class StageWithHost : public FieldTest {
protected:
    void TearDown() override {
        testsupport::expectNoCheckJniWarnings();
        FieldTest::TearDown();
    }
    /// Starts the host shell; go on only when it answers true.
    bool startHost() {
        testsupport::startDesktopHost(dir_.str());
        return testsupport::desktopHostStarted();
    }
    /// The argument lists of the analytics events of that name, in order.
    std::vector<json> analytics(const std::string& event) const {
        std::vector<json> args;
        for (const json& j : testsupport::readHostLog(dir_.path(), "analytics")) {
            if (j.value("event", "") == event)
                args.push_back(j["args"]);
        }
        return args;
    }
};

TEST_F(StageWithHost, EveryItemBoughtIsReportedAndThePhotoUnlockOnce) {
    if (!startHost())
        return;
    GameManager* gm = getGameManager();
    startHome();
    StageLayer* s = stage(0);
    std::vector<json> expected;
    int bought = 0;
    auto buy = [&] {
        gm->addHeroNum(gm->getNextStageItemPrice(0));
        s->itemBuyCallback(nullptr);
        ++bought;
        expected.push_back(json::array({"stageItem_0_" + std::to_string(bought)}));
    };
    buy();
    wait(1.5);  // the opening, then the share invitation
    home()->closeDialog();
    wait(0.5);
    while (!gm->isSpecialItemUnlocked(0) && bought < 200)
        buy();
    ASSERT_TRUE(gm->isSpecialItemUnlocked(0));
    buy();  // one past the unlock: no second achievement
    wait(0.1);
    EXPECT_EQ(analytics("buyItem"), expected);
    EXPECT_EQ(analytics("unlockAchievement"), std::vector<json>({json::array({"special_0"})}));
}

TEST_F(StageWithHost, APurchaseWithoutEnoughHeroesReportsNothing) {
    if (!startHost())
        return;
    startHome();
    stage(0)->itemBuyCallback(nullptr);
    wait(0.1);
    EXPECT_EQ(getGameManager()->getStageItemCount(0), 0);
    EXPECT_TRUE(analytics("buyItem").empty());
}

}  // namespace
