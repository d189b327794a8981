// The desktop Java host shell (the jar the program ships) in scripted mode: its clock follows
// hostAdvanceClock, so every timing here is exact and no test waits on wall time.

#include "BridgeJvm.h"

#include "bridge/HostShell.h"
#include "bridge/Native.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using Strings = std::vector<std::string>;

// One step of the scripted clock: 180 steps make 3 s, and 179 steps make about 2.98 s, which is
// how the tests probe both sides of a 3 s limit.
constexpr double kFrame = 1.0 / 60.0;

// Gives a test a scripted host shell over a data folder of its own. Callbacks append to events, so
// a test can check both which of them ran and in what order.
class DesktopHost : public bridgetest::JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so the failure has
        // to be checked here before attach goes on to use the JVM.
        if (HasFatalFailure()) {
            return;
        }
        attach();
    }

    void attach() {
        HostOptions options;
        options.jarPath = POMUTA_DESKTOP_HOST_JAR;
        options.dataDir = data_.str();
        options.scripted = true;
        ASSERT_TRUE(attachHostShell(options));
        ASSERT_TRUE(isHostShellRunning());
    }

    // The clock moves before the poll, so a callback that falls due in a step is run in that same
    // step. An ad shown before frames(180) has therefore delivered its events when the call
    // returns.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            hostAdvanceClock(kFrame);
            Native_CheckPollingAll();
        }
    }

    void set(const std::string& key, const std::string& value) {
        std::string error;
        ASSERT_TRUE(hostSet(key, value, &error)) << key << ": " << error;
    }

    // Reads the log file afresh on each call and keeps the lines of one kind in file order. A file
    // that cannot be opened gives an empty list; a line that is not JSON, or has no kind, throws
    // and fails the test.
    std::vector<Json> log(const std::string& kind) const {
        std::vector<Json> out;
        std::ifstream in(data_.path() / "host-log.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            Json j = Json::parse(line);  // every line is one JSON object
            if (j.at("kind") == kind) {
                out.push_back(j);
            }
        }
        return out;
    }

    // The closures capture the fixture, which is fine because the base TearDown resets the pending
    // callbacks before the fixture is destroyed.
    void showAd() {
        Native_AdInsentiveShow([this](int v) { events.push_back("rewarded " + std::to_string(v)); },
                               [this] { events.push_back("closed"); },
                               [this] { events.push_back("failed"); });
    }

    // Serves as the host's data folder: tests put tuning.properties and share.png here, and the
    // host writes host-log.jsonl here. A new folder for each test means the log starts without
    // lines from another one.
    testsupport::TempDir data_;
    Strings events;
};

TEST_F(DesktopHost, VideoAdIsReadyAfterLoadingAndRewardsThenClosesThreeSecondsAfterShowing) {
    Native_AdRegister();
    EXPECT_FALSE(Native_AdCanGetInsentive());
    // 179 frames stop one step short of the 3 s load, so the single frame that follows pins the
    // exact moment the ad becomes ready.
    frames(179);
    EXPECT_FALSE(Native_AdCanGetInsentive());
    frames(1);
    ASSERT_TRUE(Native_AdCanGetInsentive()) << "ready 3 s after registering";

    showAd();
    EXPECT_TRUE(Native_AdMovieIsPlaying());
    EXPECT_FALSE(Native_AdCanGetInsentive());
    frames(179);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(hostTakeAdEnded());
    frames(1);
    EXPECT_EQ(events, (Strings{"rewarded 1", "closed"}));
    EXPECT_FALSE(Native_AdMovieIsPlaying());
    EXPECT_TRUE(hostTakeAdEnded()) << "the program resumes a game paused during the ad";
    // Taking the flag clears it, so a second read in a row answers false and the game is resumed
    // once per ad.
    EXPECT_FALSE(hostTakeAdEnded());
    EXPECT_FALSE(Native_AdCanGetInsentive()) << "the next one is loading";
    // The next ad loads without another Native_AdRegister and takes the same 180 frames, counted
    // from the end of the previous ad.
    frames(180);
    EXPECT_TRUE(Native_AdCanGetInsentive());
}

TEST_F(DesktopHost, AdOutcomeAndReadinessFollowHostSet) {
    set("ad.ready", "true");
    // The forced value makes an ad available without registering or waiting, and it still holds
    // for the second showAd below.
    EXPECT_TRUE(Native_AdCanGetInsentive());
    set("ad.outcome", "closed");
    showAd();
    frames(180);
    EXPECT_EQ(events, Strings{"closed"});

    events.clear();
    set("ad.outcome", "failed");
    showAd();
    frames(180);
    EXPECT_EQ(events, Strings{"failed"});

    set("ad.ready", "false");
    Native_AdRegister();
    // 600 frames are 10 s, far beyond the 3 s load, so the forced false is what keeps the ad
    // unavailable.
    frames(600);
    EXPECT_FALSE(Native_AdCanGetInsentive());
    set("ad.ready", "auto");
    // No frame passes between the switch to auto and this read, so the load must have gone on
    // behind the forced value.
    EXPECT_TRUE(Native_AdCanGetInsentive());
}

TEST_F(DesktopHost, ShowingAnAdThatIsNotReadyFailsAtTheNextFrame) {
    // Nothing was registered, so no ad is ready; the failure arrives through the poll like the
    // other outcomes.
    showAd();
    EXPECT_FALSE(Native_AdMovieIsPlaying());
    frames(1);
    EXPECT_EQ(events, Strings{"failed"});
}

TEST_F(DesktopHost, SameStepsGiveTheSameFramesOnEveryRun) {
    std::vector<int> rewardFrames;
    for (int run = 0; run < 2; ++run) {
        attach();  // a fresh host, as a new run of the program
        // Declared outside the loop because the reward closure reads it by reference to note the
        // frame in which it ran.
        int frame = 0;
        int rewardedAt = -1;
        Native_AdRegister();
        for (; frame < 600; ++frame) {
            if (frame == 200) {
                ASSERT_TRUE(Native_AdCanGetInsentive());
                Native_AdInsentiveShow([&rewardedAt, &frame](int) { rewardedAt = frame; }, nullptr, nullptr);
            }
            hostAdvanceClock(kFrame);
            Native_CheckPollingAll();
        }
        rewardFrames.push_back(rewardedAt);
    }
    // The ad is shown before the clock moves in frame 200, so that frame is already the first of
    // the 180. The last one is 200 + 179 = 379, in both runs.
    EXPECT_EQ(rewardFrames, (std::vector<int>{200 + 179, 200 + 179}));
}

struct BadSetting {
    const char* key;
    const char* value;
};

TEST_F(DesktopHost, HostSetRejectsUnknownKeysAndBadValuesWithAReason) {
    const BadSetting cases[] = {
        {"ad.readiness", "true"},  {"ad.ready", "yes"},
        {"ad.outcome", "skipped"}, {"post.outcome", "maybe"},
        {"alert.answer", "-1"},    {"alert.answer", "first"},
        {"tuning.", "1"},          {"", ""},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that a reason left over from an earlier case cannot satisfy
        // the check for a later one.
        std::string error;
        EXPECT_FALSE(hostSet(c.key, c.value, &error)) << c.key << " " << c.value;
        EXPECT_FALSE(error.empty()) << c.key << " " << c.value;
    }
}

TEST_F(DesktopHost, RemoteValuesComeFromTheTuningFileAndHostSetAndElseTheDefault) {
    {
        // The inner scope closes the stream, so the text is on disk before Native_InitPronounce
        // reads it. The lines cover a comment, spaces around the equals sign, a number that does
        // not parse, a written-out Unicode escape and raw UTF-8.
        std::ofstream f(data_.path() / "tuning.properties");
        f << "# tuning\nsbc=3.5\nsbt = 90\nsbi=soon\neal=true\nhead=今日の\\u3077\ntail=#ぽむた 🐣\n";
    }
    Native_InitPronounce();
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 3.5);
    EXPECT_EQ(Native_GetIntPronounce("sbt", 60), 90);
    EXPECT_EQ(Native_GetIntPronounce("sbi", 3600), 3600) << "a value that does not parse";
    EXPECT_TRUE(Native_GetBoolPronounce("eal", false));
    EXPECT_EQ(Native_GetStringPronounce("head", ""), "今日のぷ");
    EXPECT_EQ(Native_GetStringPronounce("tail", "default"), "#ぽむた 🐣");
    EXPECT_EQ(Native_GetStringPronounce("applylink", "https://example.org/"), "https://example.org/");
    set("tuning.sbc", "1.5");
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 1.5) << "takes effect on the next read";
    // The unparsable sbi adds a line of its own, while applylink, which is simply absent from the
    // file, adds none.
    ASSERT_EQ(log("tuning").size(), 3u);  // load, badValue, set
    EXPECT_EQ(log("tuning")[1].at("key"), "sbi");
}

TEST_F(DesktopHost, WithoutATuningFileEveryValueIsTheDefault) {
    Native_InitPronounce();
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 2.0);
    EXPECT_EQ(Native_GetIntPronounce("sbt", 60), 60);
    EXPECT_FALSE(Native_GetBoolPronounce("eal", false));
    EXPECT_EQ(Native_GetStringPronounce("head", ""), "");
}

TEST_F(DesktopHost, AnalyticsAndNotificationsAreJsonLinesInTheHostLog) {
    Native_AnalyticsCustom("AD", "movie", "watch");
    Native_AnalyticsSelectContent("enemy", 3);
    // The quotes here and the line break in the notification text must be escaped by the host; a
    // raw line break would split the record, and log() would fail to parse the halves.
    Native_AnalyticsBuyItem("stageItem_2_\"5\"");
    Native_UnscheduleAllLocalNotifications();
    Native_ScheduleLocalNotification(7200, "ぽむたが\n待っています🐣");
    const auto analytics = log("analytics");
    ASSERT_EQ(analytics.size(), 3u);
    EXPECT_EQ(analytics[0].at("event"), "custom");
    EXPECT_EQ(analytics[0].at("args"), Json::parse(R"(["AD","movie","watch"])"));
    EXPECT_EQ(analytics[1].at("args"), Json::parse(R"(["enemy",3])"));
    EXPECT_EQ(analytics[2].at("args")[0], "stageItem_2_\"5\"");
    const auto notes = log("notification");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].at("event"), "unscheduleAll");
    EXPECT_EQ(notes[1].at("seconds"), 7200);
    EXPECT_EQ(notes[1].at("text"), "ぽむたが\n待っています🐣");
}

TEST_F(DesktopHost, PostIsLoggedAndAnswersWithTheSetOutcomeThenAlways) {
    { std::ofstream(data_.path() / "share.png") << "png"; }
    Native_TwitterPost(
        "100ぽむた", "share.png", "", [this] { events.push_back("success"); },
        [this] { events.push_back("failure"); }, [this] { events.push_back("cancel"); },
        [this] { events.push_back("always"); });
    // The post call itself runs no closure; the outcome waits for the next poll.
    EXPECT_TRUE(events.empty());
    frames(1);
    EXPECT_EQ(events, (Strings{"success", "always"}));
    set("post.outcome", "cancel");
    events.clear();
    // The image does not exist and the failure closure is null, yet the post is logged and its
    // outcome still arrives.
    Native_TwitterPost(
        "t", "none.png", "", [this] { events.push_back("success"); }, nullptr,
        [this] { events.push_back("cancel"); }, [this] { events.push_back("always"); });
    frames(1);
    EXPECT_EQ(events, (Strings{"cancel", "always"}));
    const auto posts = log("post");
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].at("text"), "100ぽむた");
    EXPECT_EQ(posts[0].at("imageExists"), true);
    EXPECT_EQ(posts[1].at("imageExists"), false);
}

TEST_F(DesktopHost, AlertAnswersItselfUnlessToldNotTo) {
    bool pressed = false;
    Native_AlertView("", "動画再生に失敗しました", "OK", [&pressed] { pressed = true; });
    frames(1);
    EXPECT_TRUE(pressed);
    set("alert.answer", "none");
    pressed = false;
    Native_AlertView("", "again", "OK", [&pressed] { pressed = true; });
    // 60 frames give a late answer a full second of host time to show up.
    frames(60);
    EXPECT_FALSE(pressed);
    EXPECT_EQ(log("alert").front().at("message"), "動画再生に失敗しました");
}

struct WebCase {
    const char* url;
    bool acceptable;
};

TEST_F(DesktopHost, OnlyHttpAndHttpsAddressesMayOpenAndScriptedRunsOpenNone) {
    const WebCase cases[] = {
        {"https://example.org/apps?x=1", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
        {"https://example.org/a b", false},
        {"--help", false},
        {"", false},
    };
    for (const auto& c : cases) {
        Native_OpenWebPage(c.url);
    }
    const auto web = log("web");
    // One log line per call is what lets web[i] be matched with cases[i], so a different count
    // stops the test before the indexing.
    ASSERT_EQ(web.size(), std::size(cases));
    for (size_t i = 0; i < web.size(); ++i) {
        EXPECT_EQ(web[i].at("opened"), false) << cases[i].url;
        const std::string reason = web[i].at("reason");
        // No case opens anything, so the reason tells them apart: "scripted run" means the address
        // passed the check and only the mode stopped it, while another reason means the address
        // itself was refused.
        EXPECT_EQ(reason == "scripted run", cases[i].acceptable) << cases[i].url << ": " << reason;
    }
}

TEST_F(DesktopHost, BannerAndIconAdsAreIndependent) {
    Native_AdBannerShow();
    Native_AdIconShow();
    Native_AdBannerHide();
    const auto ads = log("ad");
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_EQ(ads[2].at("event"), "banner");
    EXPECT_EQ(ads[2].at("visible"), false);
    Native_AdIconHide();
    // If hiding the icon ads had logged nothing, the last line would still be the banner's.
    EXPECT_EQ(log("ad").back().at("event"), "icon") << "the icon ads were still shown";
}

}  // namespace
