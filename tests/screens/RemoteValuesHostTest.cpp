// The boost's remote values answered by the desktop host shell in a real embedded JVM, through
// the bridge's per-frame getters that the program installs in the rules: a sound value takes
// effect on the next read, an unsound one falls back to the built-in default. Each test runs in
// its own process, so each starts its own JVM.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "bridge/Native.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "game/RemoteValues.h"
#include "support/DesktopHostFixture.h"

namespace {

constexpr int32_t START = 1'700'000'000;

class RemoteValuesWithHost : public testsupport::DesktopHostTest {
protected:
    RemoteValuesWithHost() {
        setRemoteValueSource({&Native_GetFrameIntPronounce, &Native_GetFrameDoublePronounce});
    }
    ~RemoteValuesWithHost() override { setRemoteValueSource({}); }
    void set(const std::string& key, const std::string& value) { setTuning(key, value); }
};

TEST_F(RemoteValuesWithHost, SoundValuesTakeEffectOnTheNextRead) {
    if (!startHost())
        return;
    EXPECT_EQ(g_getShareBoostCoef(), 2.0);
    set("sbc", "3.5");
    set("sbt", "120");
    set("sbi", "0");
    EXPECT_EQ(g_getShareBoostCoef(), 3.5);
    EXPECT_EQ(g_getShareBoostTime(), 120);
    EXPECT_EQ(g_getShareBoostRecoverInterval(), 0);

    int32_t now = START;
    setNowSource([&now] { return now; });
    GameManager gm;
    gm.shareBoost();
    now = START + 100;
    EXPECT_EQ(gm.getShareBoostCoef(), 3.5);
    set("sbt", "90");  // moves the end of the boost already running
    now = START + 91;
    EXPECT_FALSE(gm.isShareBoosting());
    EXPECT_TRUE(gm.canStartShareBoost());  // no wait after the end
    setNowSource({});
}

TEST_F(RemoteValuesWithHost, UnsoundValuesFallBackToTheDefaults) {
    if (!startHost())
        return;
    testing::internal::CaptureStderr();
    struct Case {
        const char* sbc;
        const char* sbt;
        const char* sbi;
    };
    for (const Case c :
         {Case{"0", "-1", "-3600"}, Case{"-2.5", "-2147483648", "-1"}, Case{"-0", "-60", "-7"}}) {
        set("sbc", c.sbc);
        set("sbt", c.sbt);
        set("sbi", c.sbi);
        EXPECT_EQ(g_getShareBoostCoef(), 2.0) << c.sbc;
        EXPECT_EQ(g_getShareBoostTime(), 60) << c.sbt;
        EXPECT_EQ(g_getShareBoostRecoverInterval(), 3600) << c.sbi;
    }
    // Each key is logged once, not on every read.
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* key : {"sbc", "sbt", "sbi"}) {
        const std::string line = std::string("remote value \"") + key + "\"";
        const size_t first = log.find(line);
        ASSERT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }
}

}  // namespace
