// The lifecycle and the local notifications with the real desktop host shell in an embedded JVM:
// the host's log (DATA_DIR/host-log.jsonl) shows what the game asked of it. Each test runs in its
// own process and so starts its own JVM.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/HostShell.h"
#include "bridge/Native.h"
#include "engine/AudioEngine.h"
#include "scenes/GameApplication.h"
#include "scenes/HomeScene.h"
#include "scenes/TitleScene.h"
#include "screens/ScreenTestSupport.h"
#include "support/DesktopHostFixture.h"
#include "toolkit/RemoteWebAddress.h"
#include "toolkit/Texts.h"

using engine::Vec2;
using nlohmann::json;
using screentest::ScreenTest;

namespace {

// Takes the application through launch, background and return, and judges each step by the JSON
// lines the host shell wrote in response. A test starts the host first, notes how many lines of a
// kind exist, acts, and then reads only the lines added since. The game manager and the save are
// shared with the application, so a state prepared before the launch has to be saved to survive
// it.
class LifecycleWithHost : public ScreenTest {
protected:
    /// Starts the host shell; go on only when it answers true.
    bool startHost() {
        testsupport::startDesktopHost(dir_.str());
        // Each test returns at once on false, before it asks anything of the host.
        return testsupport::desktopHostStarted();
    }
    // Runs after the test body even when that returned early, so a JNI warning fails a test whose
    // own checks all held.
    void TearDown() override {
        testsupport::expectNoCheckJniWarnings();
        ScreenTest::TearDown();
    }

    // Launches, taps the middle of the 640 x 1136 title screen and waits out the transition, so
    // that the running scene is no longer the transition. Answers null when the home scene is not
    // there, which callers must check. It uses EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    HomeScene* launchToHome() {
        EXPECT_TRUE(app_.applicationDidFinishLaunching());
        frames(1);
        tapAt(Vec2(320, 568));
        wait(TitleScene::TRANSITION_SECONDS + 0.1);
        engine::Scene* scene = running();
        return scene->getChildren().empty() ? nullptr
                                            : dynamic_cast<HomeScene*>(scene->getChildren().front());
    }

    /// The host's log lines of one kind, in order.
    std::vector<json> hostLog(const std::string& kind) const {
        // The file is read again at each call, so lines written since the last call are included.
        return testsupport::readHostLog(dir_.path(), kind);
    }
    /// Lines of the kind since the `skip` first ones.
    std::vector<json> since(const std::string& kind, size_t skip) const {
        // The skip is capped at the size, so a log shorter than expected gives an empty list and
        // not an iterator past the end. With 5 lines, a skip of 3 gives the last 2 and a skip of 7
        // gives none.
        std::vector<json> all = hostLog(kind);
        return std::vector<json>(all.begin() + static_cast<long>(std::min(skip, all.size())), all.end());
    }

    GameApplication app_;
};

TEST_F(LifecycleWithHost, LeavingReplacesTheNotificationsByTheForecast) {
    if (!startHost())
        return;
    endTutorial();
    GameManager* gm = getGameManager();
    gm->addHeroNum(5'000'000);
    ASSERT_TRUE(gm->buyNextKiller());
    ASSERT_TRUE(gm->buyNextKiller());
    ASSERT_TRUE(gm->buyNextStageItem(0));
    // Saved before the launch so that the purchases are in the state the application starts from.
    ASSERT_TRUE(getSaveManager()->save());
    ASSERT_NE(launchToHome(), nullptr);
    // Counted after the launch, which writes an unscheduleAll line of its own.
    const size_t before = hostLog("notification").size();

    app_.applicationDidEnterBackground();
    const std::vector<PredicateInfo>& predicts = *gm->getPredicts();
    ASSERT_FALSE(predicts.empty());

    // What must have been scheduled, from the forecast: every repelled visit, every other
    // attacking visit starting with the first, and the affordability moments.
    std::vector<std::pair<int, std::string>> expected;
    int attacks = 0;
    int repelled = 0;
    for (const PredicateInfo& p : predicts) {
        switch (p.kind) {
            case PredicateKind::EnemyKilled:
                ++repelled;
                expected.emplace_back(p.secSinceNow, getTextLocalNotificationEnemyKilled());
                break;
            case PredicateKind::EnemyAppeared:
                // The counter goes up for skipped visits too: visits 1, 3 and 5 are announced, 2
                // and 4 are not.
                if (++attacks % 2 == 1)
                    expected.emplace_back(p.secSinceNow, getTextLocalNotificationEnemyAppeared());
                break;
            case PredicateKind::BuyNextStage:
                expected.emplace_back(p.secSinceNow, getTextLocalNotificationBuyNextStage());
                break;
            case PredicateKind::BuyNextGenerator:
                expected.emplace_back(p.secSinceNow, getTextLocalNotificaitonBuyNextGenerator());
                break;
            case PredicateKind::MaxTotalCharaNum:
                expected.emplace_back(p.secSinceNow, getTextLocalNotificationMaxTotalCharaNum());
                break;
            case PredicateKind::CharaNumKiriban:
                expected.emplace_back(p.secSinceNow, getTextLocalNotificationCharaNumKiriban(p.value));
                break;
            // This kind is forecast but gets no notification, so it adds nothing to the expected
            // list.
            case PredicateKind::ShareBoostRecovered:
                break;
        }
    }
    EXPECT_EQ(repelled, 2);  // the two coins repel the first two visits
    // Three visits are the fewest that show the alternation: announced, skipped, announced.
    ASSERT_GE(attacks, 3);

    const std::vector<json> lines = since("notification", before);
    // The extra line is the unscheduleAll that must come before the new schedule. This is an
    // ASSERT because the loop below reads lines[i + 1] without a check of its own.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines[0]["event"], "unscheduleAll");
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i + 1]["event"], "schedule");
        // Compared index by index, so the notifications must also be scheduled in the order of the
        // forecast.
        EXPECT_EQ(lines[i + 1]["seconds"], expected[i].first) << i;
        EXPECT_EQ(lines[i + 1]["text"], expected[i].second) << i;
    }
}

TEST_F(LifecycleWithHost, ReturningCancelsTheNotificationsThatAreNowStale) {
    if (!startHost())
        return;
    endTutorialAndSave();
    ASSERT_NE(launchToHome(), nullptr);
    app_.applicationDidEnterBackground();
    // Taken after the application has left, so the lines written on leaving are not counted as
    // part of the return.
    const size_t before = hostLog("notification").size();
    advanceClock(120);
    app_.applicationWillEnterForeground();
    const std::vector<json> lines = since("notification", before);
    // Exactly one line: the return cancels and schedules nothing new.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "unscheduleAll");
}

TEST_F(LifecycleWithHost, ALaunchCancelsTheNotificationsLeftFromTheLastRun) {
    if (!startHost())
        return;
    endTutorialAndSave();
    const size_t before = hostLog("notification").size();
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    // The replay of the launch settles the visits they announced.
    const std::vector<json> lines = since("notification", before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "unscheduleAll");
}

TEST_F(LifecycleWithHost, DuringTheTutorialLeavingSchedulesNothing) {
    if (!startHost())
        return;
    ASSERT_NE(launchToHome(), nullptr);
    const size_t before = hostLog("notification").size();
    app_.applicationDidEnterBackground();
    // An unscheduleAll line is allowed here, and so is no line at all; only a schedule would be
    // wrong.
    for (const json& line : since("notification", before))
        EXPECT_NE(line["event"], "schedule");
}

TEST_F(LifecycleWithHost, AReturnDuringAVideoAdStaysPausedUntilTheAdEnds) {
    if (!startHost())
        return;
    endTutorialAndSave();
    ASSERT_NE(launchToHome(), nullptr);
    std::string error;
    ASSERT_TRUE(hostSet("ad.ready", "true", &error)) << error;
    bool rewarded = false;
    // The callback writes to a local variable by reference, so the ad has to finish before this
    // test returns.
    Native_AdInsentiveShow([&](int) { rewarded = true; }, {}, {});
    ASSERT_TRUE(Native_AdMovieIsPlaying());

    app_.applicationDidEnterBackground();
    getGameManager()->addHeroNum(5);  // lost on return: the saved state is loaded back
    const size_t screensBefore = hostLog("screen").size();
    app_.applicationWillEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_TRUE(app_.isHeldByVideoAd());
    // The save was loaded and the game told of the return all the same.
    EXPECT_EQ(getGameManager()->getCurrentHeroNum(), 0u);
    const std::vector<json> screens = since("screen", screensBefore);
    ASSERT_FALSE(screens.empty());
    // Only the last screen request counts, since it decides the state the screen is left in.
    EXPECT_EQ(screens.back()["event"], "keepOn");

    // This moves the host's clock, on which the ad plays, far enough for the ad to end.
    hostAdvanceClock(3.5);
    ASSERT_FALSE(Native_AdMovieIsPlaying());
    ASSERT_TRUE(hostTakeAdEnded());
    // The end of the ad does not resume the game by itself. The test takes the caller's part: it
    // notices the end and then tells the application.
    app_.resumeAfterVideoAd();
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPaused());
    EXPECT_FALSE(app_.isHeldByVideoAd());
    // The reward is checked only after a frame has run, not directly after the ad's end.
    frames(1);
    EXPECT_TRUE(rewarded);
}

TEST_F(LifecycleWithHost, ARemoteWebAddressIsOpenedOnlyWhenItIsHttpOrHttps) {
    if (!startHost())
        return;
    const std::string builtIn = "https://example.com/apps";
    std::string error;
    // Sets the remote address, tries to open it and returns the address the host was asked to
    // show, or an empty string when nothing was opened. It also checks that the answer of
    // openRemoteWebView() agrees with the log.
    const auto opened = [&](const std::string& remote) {
        EXPECT_TRUE(hostSet("tuning.applylink", remote, &error)) << error;
        const size_t before = hostLog("web").size();
        const bool asked = openRemoteWebView("applylink", builtIn);
        const std::vector<json> lines = since("web", before);
        EXPECT_EQ(lines.size(), asked ? 1u : 0u);
        return lines.empty() ? std::string() : lines.front().value("url", std::string());
    };
    EXPECT_EQ(opened("https://apps.example.org/list"), "https://apps.example.org/list");
    EXPECT_EQ(opened(""), builtIn);  // an empty answer falls back
    // A refused scheme opens nothing at all; the built-in address does not take its place.
    EXPECT_EQ(opened("javascript:alert(1)"), "");
    EXPECT_EQ(opened("file:///etc/passwd"), "");
    // An empty answer falls back to the built-in address, which passes the same check.
    ASSERT_TRUE(hostSet("tuning.applylink", "", &error)) << error;
    EXPECT_EQ(getRemoteWebAddress("applylink", "javascript:void(0)"), "");
}

TEST_F(LifecycleWithHost, TheBannerComesThreeSecondsAfterTheHomeSceneIsBuilt) {
    if (!startHost())
        return;
    ASSERT_TRUE(app_.applicationDidFinishLaunching());
    frames(1);
    // Searches the whole log, so a banner shown too early would be found as well. A banner line
    // that says it is not visible does not count.
    const auto bannerShown = [&] {
        for (const json& line : hostLog("ad")) {
            if (line.value("event", "") == "banner" && line.value("visible", false))
                return true;
        }
        return false;
    };
    tapAt(Vec2(320, 568));  // builds the home scene, which runs during the fade
    // 2.9 and then 0.2 seconds enclose the three-second mark, counted from the tap. launchToHome()
    // would not do here, because its wait for the transition would use up part of that time.
    wait(2.9);
    EXPECT_FALSE(bannerShown());
    wait(0.2);
    EXPECT_TRUE(bannerShown());
}

}  // namespace
