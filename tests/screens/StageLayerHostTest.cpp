// The stage views with the real desktop host shell in an embedded JVM: what a purchase reports to
// analytics. The host's log (DATA_DIR/host-log.jsonl) shows what the game asked of it. Each test
// runs in its own process and so starts its own JVM.
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/HostShell.h"
#include "engine/JniVm.h"
#include "screens/FieldTestSupport.h"

using nlohmann::json;
using screentest::FieldTest;

namespace {

class StageWithHost : public FieldTest {
protected:
    void TearDown() override {
        if (isHostShellRunning()) {
            EXPECT_EQ(engine::JniVm::checkJniWarningCount(), 0) << engine::JniVm::lastCheckJniWarning();
        }
        FieldTest::TearDown();
    }
    /// Starts the host shell; false without a JDK (the test is then skipped).
    bool startHost() {
        if (engine::JniVm::findLibjvm().empty())
            return false;
        EXPECT_FALSE(defaultHostJarPath().empty()) << "pomuta-host.jar is not built (target pomuta_host)";
#if defined(__SANITIZE_ADDRESS__)
        // The leak check cannot walk the JVM's threads at exit; check now, before the JVM exists.
        __lsan_do_leak_check();
#endif
        HostOptions options;
        options.dataDir = dir_.str();
        options.scripted = true;
        options.checkJni = true;
        return startHostShell(options);
    }
    /// The argument lists of the analytics events of that name, in order.
    std::vector<json> analytics(const std::string& event) const {
        std::vector<json> args;
        std::ifstream in(dir_.path() / "host-log.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            json j = json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("kind", "") == "analytics" && j.value("event", "") == event)
                args.push_back(j["args"]);
        }
        return args;
    }
};

TEST_F(StageWithHost, EveryItemBoughtIsReportedAndThePhotoUnlockOnce) {
    if (!startHost())
        GTEST_SKIP() << "no JDK or no host shell on this machine";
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
        GTEST_SKIP() << "no JDK or no host shell on this machine";
    startHome();
    stage(0)->itemBuyCallback(nullptr);
    wait(0.1);
    EXPECT_EQ(getGameManager()->getStageItemCount(0), 0);
    EXPECT_TRUE(analytics("buyItem").empty());
}

}  // namespace
