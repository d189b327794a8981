// Every Native_ operation against the recording Java test host in a real JVM under CheckJNI.

#include "BridgeJvm.h"

#include "bridge/Callbacks.h"
#include "bridge/Native.h"
#include "bridge/PendingCallbacks.h"
#include "engine/FileUtils.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JniUtf16.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using bridgetest::Host;
using Strings = std::vector<std::string>;

// The class prefixes end in a dot so that at() can append the method directly, which gives the
// form the host records.
constexpr const char* kMain = "tarvek/ulmora/pomuta/MainActivity.";
constexpr const char* kAlert = "tarvek/ulmora/util/AlertUtils.";
constexpr const char* kAnalytics = "tarvek/ulmora/util/AnalyticsUtils.";
constexpr const char* kNotification = "tarvek/ulmora/util/NotificationUtils.";
constexpr const char* kHttp = "tarvek/ulmora/util/HttpUtils.";
constexpr const char* kTwitter = "tarvek/ulmora/util/TwitterUtils.";
constexpr const char* kWebView = "tarvek/ulmora/util/WebViewUtils.";
// The JNI signature for three strings and no result, shared by the alert, the custom analytics
// event and the post.
constexpr const char* kS3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// One bridge call together with the exact record it must leave in the host. The signature is part
// of the record, so a call that reaches the wrong Java overload is noticed.
struct OperationCase {
    const char* name;
    std::function<void()> call;
    std::string expected;  // "class.method signature|args..." as the host recorded it
};

std::string at(const char* cls, const std::string& rest) {
    return std::string(cls) + rest;
}

// One entry per operation, shared by the tests for arguments, for leaked references and for
// neutral results, so a new operation added here is covered by them all. For example,
// Native_GetIntPronounce("sbt", 60) must be recorded under HttpUtils as the method name,
// (Ljava/lang/String;I)I, then |sbt|60. Empty strings leave nothing between their bars. The
// closures are null because these entries check what goes out, not what comes back.
std::vector<OperationCase> operations() {
    return {
        {"Print", [] { Native_Print("incentive_callback_start\n"); },
         at(kMain, "Native_Print(Ljava/lang/String;)V|incentive_callback_start\n")},
        {"InitPronounce", [] { Native_InitPronounce(); }, at(kHttp, "Native_InitPronounce()Z")},
        {"GetIntPronounce", [] { Native_GetIntPronounce("sbt", 60); },
         at(kHttp, "Native_GetIntPronounce(Ljava/lang/String;I)I|sbt|60")},
        {"GetDoublePronounce", [] { Native_GetDoublePronounce("sbc", 2.0); },
         at(kHttp, "Native_GetDoublePronounce(Ljava/lang/String;D)D|sbc|2.0")},
        {"GetBoolPronounce", [] { Native_GetBoolPronounce("eal", false); },
         at(kHttp, "Native_GetBoolPronounce(Ljava/lang/String;Z)Z|eal|false")},
        {"GetStringPronounce", [] { Native_GetStringPronounce("head", ""); },
         at(kHttp,
            "Native_GetStringPronounce(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;|head|")},
        {"ShowPronounceLaunchAlertView", [] { Native_ShowPronounceLaunchAlertView(false); },
         at(kHttp, "Native_ShowPronounceLaunchAlertView(Z)V|false")},
        {"AdRegister", [] { Native_AdRegister(); }, at(kMain, "Native_AdRegister()V")},
        {"AdBannerShow", [] { Native_AdBannerShow(); }, at(kMain, "Native_AdBannerShow()V")},
        {"AdBannerHide", [] { Native_AdBannerHide(); }, at(kMain, "Native_AdBannerHide()V")},
        {"AdIconShow", [] { Native_AdIconShow(); }, at(kMain, "Native_AdIconShow()V")},
        {"AdIconHide", [] { Native_AdIconHide(); }, at(kMain, "Native_AdIconHide()V")},
        {"AdInterstitialShow", [] { Native_AdInterstitialShow(); },
         at(kMain, "Native_AdInterstitialShow()V")},
        {"AdCanGetInsentive", [] { Native_AdCanGetInsentive(); }, at(kMain, "Native_AdCanGetInsentive()Z")},
        {"AdMovieIsPlaying", [] { Native_AdMovieIsPlaying(); }, at(kMain, "Native_AdMovieIsPlaying()Z")},
        {"AdInsentiveShow", [] { Native_AdInsentiveShow(nullptr, nullptr, nullptr); },
         at(kMain, "Native_AdInsentiveShow()V")},
        {"SleepableMode", [] { Native_SleepableMode(); }, at(kMain, "Native_SleepableMode()V")},
        {"KeepScreenMode", [] { Native_KeepScreenMode(); }, at(kMain, "Native_KeepScreenMode()V")},
        {"AlertView", [] { Native_AlertView("", "動画再生に失敗しました", "OK", nullptr); },
         at(kAlert, std::string("Native_AlertView") + kS3 + "||動画再生に失敗しました|OK")},
        {"AnalyticsCustom", [] { Native_AnalyticsCustom("AD", "movie", "watch"); },
         at(kAnalytics, std::string("Native_AnalyticsCustom") + kS3 + "|AD|movie|watch")},
        {"AnalyticsTutorialBegin", [] { Native_AnalyticsTutorialBegin(); },
         at(kAnalytics, "Native_AnalyticsTutorialBegin()V")},
        {"AnalyticsTutorialEnded", [] { Native_AnalyticsTutorialEnded(); },
         at(kAnalytics, "Native_AnalyticsTutorialEnded()V")},
        {"AnalyticsAppOpen", [] { Native_AnalyticsAppOpen(); }, at(kAnalytics, "Native_AnalyticsAppOpen()V")},
        {"AnalyticsShareTwitter", [] { Native_AnalyticsShareTwitter("dialog"); },
         at(kAnalytics, "Native_AnalyticsShareTwitter(Ljava/lang/String;)V|dialog")},
        {"AnalyticsBuyItem", [] { Native_AnalyticsBuyItem("generator_2"); },
         at(kAnalytics, "Native_AnalyticsBuyItem(Ljava/lang/String;)V|generator_2")},
        {"AnalyticsUnlockAchievement", [] { Native_AnalyticsUnlockAchievement("special_3"); },
         at(kAnalytics, "Native_AnalyticsUnlockAchievement(Ljava/lang/String;)V|special_3")},
        {"AnalyticsSelectContent(type)", [] { Native_AnalyticsSelectContent("motif"); },
         at(kAnalytics, "Native_AnalyticsSelectContent(Ljava/lang/String;)V|motif")},
        {"AnalyticsSelectContent(type, text id)", [] { Native_AnalyticsSelectContent("apply_link", "2"); },
         at(kAnalytics, "Native_AnalyticsSelectContent(Ljava/lang/String;Ljava/lang/String;)V|apply_link|2")},
        {"AnalyticsSelectContent(type, int id)", [] { Native_AnalyticsSelectContent("enemy", 4); },
         at(kAnalytics, "Native_AnalyticsSelectContent(Ljava/lang/String;I)V|enemy|4")},
        {"ScheduleLocalNotification", [] { Native_ScheduleLocalNotification(3600, "ぽむたが待っています"); },
         at(kNotification,
            "Native_ScheduleLocalNotification(ILjava/lang/String;)V|3600|ぽむたが待っています")},
        {"UnscheduleAllLocalNotifications", [] { Native_UnscheduleAllLocalNotifications(); },
         at(kNotification, "Native_UnscheduleAllLocalNotifications()V")},
        {"TwitterPost", [] { Native_TwitterPost("12,345ぽむた", "", "", nullptr); },
         at(kTwitter, std::string("Native_TwitterPost") + kS3 + "|12,345ぽむた||")},
        {"OpenWebPage", [] { Native_OpenWebPage("https://example.org/app"); },
         at(kWebView, "Native_OpenWebPage(Ljava/lang/String;)V|https://example.org/app")},
        {"OpenWebView", [] { Native_OpenWebView("https://example.org/apps"); },
         at(kWebView, "Native_OpenWebView(Ljava/lang/String;)V|https://example.org/apps")},
        {"CloseWebView", [] { Native_CloseWebView(); }, at(kWebView, "Native_CloseWebView()V")},
    };
}

// Adds nothing to the base fixture but a suite name. A test must choose its host with useHost
// before it uses the bridge, since SetUp does not pick one.
class NativeHost : public bridgetest::JvmTest {};

TEST_F(NativeHost, EveryOperationReachesItsHostMethodWithItsArguments) {
    bridgetest::useHost(Host::Recording);
    for (const auto& op : operations()) {
        // Records are numbered from zero, so the count before the call is also the index of the
        // record the call will add.
        const int before = bridgetest::callCount();
        op.call();
        // Exactly one new record is required; a fatal check stops here, because without a record
        // the text comparison below would say little.
        ASSERT_EQ(bridgetest::callCount(), before + 1) << op.name;
        EXPECT_EQ(bridgetest::call(before), op.expected) << op.name;
    }
}

// Every string that crosses (arguments made by the bridge, answers made by the host) must be
// collectable once the call is over: a local reference the bridge forgot keeps it alive.
TEST_F(NativeHost, NoLocalReferenceIsLeftBehindOnAnyPath) {
    bridgetest::useHost(Host::Recording);
    // A text answer makes the host create a string for the bridge to release. The two throwing
    // methods add the exception path, one for a call with a result and one for a call with three
    // string arguments.
    bridgetest::answer("Native_GetStringPronounce", "remote text");
    bridgetest::throwIn("Native_AdCanGetInsentive");
    bridgetest::throwIn("Native_AnalyticsCustom");
    for (int round = 0; round < 3; ++round) {
        for (const auto& op : operations()) {
            op.call();
        }
    }
    // Guards the next check against passing for nothing: if no strings were tracked, zero live
    // ones would prove nothing.
    EXPECT_GT(bridgetest::trackedCount(), 40);
    // A failed query answers -1, so it cannot pass as zero either.
    EXPECT_EQ(bridgetest::liveTracked(), 0);
}

TEST_F(NativeHost, NativeThreadIsAttachedAndFindsTheHostThroughTheAppsLoader) {
    bridgetest::useHost(Host::Recording);
    bridgetest::answer("Native_GetIntPronounce", "42");
    int answer = 0;
    bool attached = false;
    // A thread started by native code is unknown to the JVM until it is attached. Its default
    // class lookup also goes through the system loader, which does not have the host classes, so
    // the call succeeds only through the loader that useHost installed.
    std::thread worker([&] {
        attached = engine::JniHelper::getEnv() != nullptr;
        answer = Native_GetIntPronounce("sbt", 60);
    });
    // The join makes the worker's writes to answer and attached visible here, so both can be plain
    // variables, and it keeps the assertions on the main thread.
    worker.join();
    EXPECT_TRUE(attached);
    EXPECT_EQ(answer, 42);
}

TEST_F(NativeHost, RegisterLocalNotificationMakesNoCall) {
    bridgetest::useHost(Host::Recording);
    Native_RegisterLocalNotification();
    // A fresh host starts at zero records, so no baseline is needed.
    EXPECT_EQ(bridgetest::callCount(), 0);
}

TEST_F(NativeHost, NullTextsAreNotPassedOn) {
    bridgetest::useHost(Host::Recording);
    Native_OpenWebPage(nullptr);
    Native_OpenWebView(nullptr);
    EXPECT_EQ(bridgetest::callCount(), 0);
    // A null text drops the two web calls above but not this one: the notification still reaches
    // the host, with an empty text field after the 5.
    Native_ScheduleLocalNotification(5, nullptr);
    EXPECT_EQ(bridgetest::calls(), Strings{std::string(kNotification) +
                                           "Native_ScheduleLocalNotification(ILjava/lang/String;)V|5|"});
}

// The neutral results: no crash, booleans false, remote values the caller's default, and no
// closure of an alert that never reached the host.
void expectNeutralResults() {
    // Runs the whole table just to show that each call returns; the results that matter are
    // checked one by one below.
    for (const auto& op : operations()) {
        op.call();
    }
    EXPECT_FALSE(Native_AdCanGetInsentive());
    EXPECT_FALSE(Native_AdMovieIsPlaying());
    EXPECT_EQ(Native_GetIntPronounce("sbt", 60), 60);
    EXPECT_EQ(Native_GetIntPronounce("sbi", 3600), 3600);
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 2.0);
    // Both defaults are tried, because a bridge that answered false whatever it was given would
    // pass the second check alone.
    EXPECT_TRUE(Native_GetBoolPronounce("x", true));
    EXPECT_FALSE(Native_GetBoolPronounce("eal", false));
    EXPECT_EQ(Native_GetStringPronounce("tail", "\n#ぽむた"), "\n#ぽむた");
    bool pressed = false;
    Native_AlertView("", "m", "OK", [&pressed] { pressed = true; });
    // With no working host to raise the callback, the exported JNI function is called directly,
    // with null for the environment and the object. If the alert's closure had been kept, the poll
    // that follows would run it.
    Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni(nullptr, nullptr);
    Native_CheckPollingAll();
    EXPECT_FALSE(pressed);
}

TEST_F(NativeHost, NeutralResultsWhenTheHostClassesAreMissing) {
    bridgetest::useHost(Host::Missing);
    expectNeutralResults();
}

TEST_F(NativeHost, MissingClassIsReportedOnceNotOnEveryFrame) {
    bridgetest::useHost(Host::Missing);
    // Several calls in a row stand in for frames; each must still answer the default, even when it
    // adds nothing to the log.
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 2.0);
    }
    int reports = 0;
    for (const auto& line : bridgetest::bridgeLog()) {
        // Counts the lines that name the class, whatever else they say, so the wording of the
        // message may change freely.
        reports += line.find("tarvek/ulmora/util/HttpUtils") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(reports, 1) << "described once, not on every call";
}

TEST_F(NativeHost, NeutralResultsWhenTheHostMethodsAreMissing) {
    // Here the class lookup succeeds and the method lookup is what fails, yet the results must be
    // the same as with no classes.
    bridgetest::useHost(Host::Bare);
    expectNeutralResults();
}

TEST_F(NativeHost, NeutralResultsWhenTheHostThrows) {
    bridgetest::useHost(Host::Recording);
    for (const char* m : {"Native_AdCanGetInsentive", "Native_AdMovieIsPlaying", "Native_GetIntPronounce",
                          "Native_GetDoublePronounce", "Native_GetBoolPronounce", "Native_GetStringPronounce",
                          "Native_AlertView", "Native_AdBannerShow"}) {
        bridgetest::throwIn(m);
    }
    // The answers differ from the defaults asked for below, so a value that slipped past the
    // exception would show: the int getter would give 7 instead of 60, and the bool getter false
    // instead of true.
    bridgetest::answer("Native_AdCanGetInsentive", "true");
    bridgetest::answer("Native_GetIntPronounce", "7");
    bridgetest::answer("Native_GetDoublePronounce", "3.5");
    bridgetest::answer("Native_GetBoolPronounce", "false");
    bridgetest::answer("Native_GetStringPronounce", "host text");
    EXPECT_FALSE(Native_AdCanGetInsentive());
    Native_AdBannerShow();
    // A throwing getter answers the caller's default, not the 0 that the failed call left.
    EXPECT_EQ(Native_GetIntPronounce("sbt", 60), 60);
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 2.0);
    EXPECT_TRUE(Native_GetBoolPronounce("eal", true));
    EXPECT_EQ(Native_GetStringPronounce("tail", "default tail"), "default tail");
    bool sawDefaultNote = false;
    for (const auto& line : bridgetest::bridgeLog()) {
        // The key is searched for with its quotes, as the log writes it, so the line can be traced
        // to the getter that fell back.
        sawDefaultNote = sawDefaultNote || line.find("\"sbt\"") != std::string::npos;
    }
    EXPECT_TRUE(sawDefaultNote) << "the fallback to the default is logged";
    bool pressed = false;
    Native_AlertView("", "m", "OK", [&pressed] { pressed = true; });
    // Raises the answer although the alert call threw. The closure must already have been dropped,
    // or the poll would press a button the player never saw.
    bridgetest::fireOne("alert0");
    Native_CheckPollingAll();
    EXPECT_FALSE(pressed) << "an alert the host failed to show keeps no closure";
    // The bridge still works after all those exceptions.
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 2.0);
    Native_AdRegister();
    // The newest record must be this call, which shows that no pending exception was left to block
    // later JNI calls.
    EXPECT_EQ(bridgetest::call(bridgetest::callCount() - 1), std::string(kMain) + "Native_AdRegister()V");
}

TEST_F(NativeHost, RemoteValuesAnswerDefaultsUntilTheHostHasAValueAndFollowItsChanges) {
    bridgetest::useHost(Host::Recording);
    // The host has no answer set yet, so this is the default coming back from a working host, not
    // the fallback for a failed call.
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 2.0);
    bridgetest::answer("Native_GetDoublePronounce", "3.5");
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 3.5) << "no restart, no cache";
    bridgetest::answer("Native_GetDoublePronounce", "1.25");
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 1.25);
    bridgetest::answer("Native_GetIntPronounce", "-3");
    // A negative number is a valid answer and must not be taken for a sign of failure.
    EXPECT_EQ(Native_GetIntPronounce("sbt", 60), -3);
    bridgetest::answer("Native_GetBoolPronounce", "true");
    EXPECT_TRUE(Native_GetBoolPronounce("eal", false));
    bridgetest::answer("Native_GetStringPronounce", "#ぽむた 🐣");
    EXPECT_EQ(Native_GetStringPronounce("tail", ""), "#ぽむた 🐣");
}

TEST_F(NativeHost, NullStringAnswerGivesTheEmptyStringNotTheDefault) {
    bridgetest::useHost(Host::Recording);
    bridgetest::answerNull("Native_GetStringPronounce");
    // A Java null is the result of a call that succeeded, so the default does not apply. The
    // default here is not empty, which keeps the two outcomes apart.
    EXPECT_EQ(Native_GetStringPronounce("applylink", "https://example.org/"), "");
}

// One text at three points: the bytes handed to the bridge, the UTF-16 units Java receives, and
// the bytes returned after the host echoes them. The first and last differ only where the input is
// not valid UTF-8.
struct StringCase {
    const char* name;
    std::string utf8;
    std::u16string javaSees;
    std::string comesBack;
};

TEST_F(NativeHost, StringsCrossAsUtf16BothWays) {
    bridgetest::useHost(Host::Recording);
    bridgetest::answer("Native_GetStringPronounce", "=key");  // the host echoes the key
    const StringCase cases[] = {
        {"japanese", "ぽむたが100匹", u"ぽむたが100匹", "ぽむたが100匹"},
        {"emoji", "🐣🎉", u"\xD83D\xDC23\xD83C\xDF89", "🐣🎉"},
        {"embedded NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"invalid bytes", "ok\xFF\xE3\x81!", u"ok\xFFFD\xFFFD!", "ok\xEF\xBF\xBD\xEF\xBF\xBD!"},
    };
    for (const auto& c : cases) {
        // Taken before the call, so it is the index under which the host records it and argUnits
        // can look up its first argument.
        const int index = bridgetest::callCount();
        const std::string back = Native_GetStringPronounce(c.utf8, "");
        EXPECT_EQ(back, c.comesBack) << c.name;
        // Spells the expected units as four-digit hex separated by spaces, the form argUnits
        // answers in. "a", NUL, "b" becomes "0061 0000 0062", which shows the NUL in the middle
        // that printed text would hide. A space, four digits and the terminator take six of the
        // eight chars in the buffer.
        std::string units;
        for (char16_t u : c.javaSees) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%s%04x", units.empty() ? "" : " ", static_cast<unsigned>(u));
            units += hex;
        }
        EXPECT_EQ(bridgetest::argUnits(index, 0), units) << c.name;
    }
}

TEST_F(NativeHost, AlertClosureWaitsForTheAnswerOfTheAlertThatReachedTheHost) {
    bridgetest::useHost(Host::Recording);
    std::vector<std::string> pressed;
    Native_AlertView("", "first", "OK", [&pressed] { pressed.push_back("first"); });
    Native_AlertView("", "second", "OK", [&pressed] { pressed.push_back("second"); });
    // One answer is raised for two alerts. The second alert replaced the first one's closure, so
    // the poll runs "second" and "first" is gone for good.
    bridgetest::fireOne("alert0");
    Native_CheckPollingAll();
    EXPECT_EQ(pressed, Strings{"second"});
}

TEST_F(NativeHost, VideoAdAnswersFromAHostThreadRunAtTheNextPoll) {
    bridgetest::useHost(Host::Recording);
    std::vector<std::string> events;
    Native_AdInsentiveShow([&events](int v) { events.push_back("rewarded " + std::to_string(v)); },
                           [&events] { events.push_back("closed"); }, nullptr);
    bridgetest::fireOne("rewarded", 5);
    bridgetest::fireOne("closed");
    // The callbacks have been raised but only noted; the closures wait for the poll, which keeps
    // game code on the thread that polls.
    EXPECT_TRUE(events.empty());
    Native_CheckPollingAll();
    EXPECT_EQ(events, (Strings{"rewarded 5", "closed"}));
    // After the poll the stored reward reads 1, not the 5 just delivered, so one ad's value does
    // not carry over to the next.
    EXPECT_EQ(PendingCallbacks::instance().rewardValue(), 1);
}

TEST_F(NativeHost, PostCopiesTheBundledShareImageIntoTheWritableFolderFirst) {
    bridgetest::useHost(Host::Recording);
    testsupport::TempDir data;
    testsupport::TempDir assets;
    // The file helper is one shared object, so the test points both of its folders at temporary
    // ones before posting.
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(data.str());
    files->setResourceRoot(assets.str());
    { std::ofstream(assets.path() / "share_image.png", std::ios::binary) << "PNG bytes"; }
    Native_TwitterPost("text", "share_image.png", "", nullptr);
    const auto copied = data.path() / "share_image.png";
    ASSERT_TRUE(std::filesystem::exists(copied));
    EXPECT_EQ(*engine::FileUtils::getStringFromFile(copied.string()), "PNG bytes");
    // The host is given the bare file name, not the path of the copy.
    EXPECT_EQ(bridgetest::call(0),
              std::string(kTwitter) + "Native_TwitterPost" + kS3 + "|text|share_image.png|");

    // An image already in the writable folder is left as it is.
    { std::ofstream(copied, std::ios::binary | std::ios::trunc) << "newer"; }
    Native_TwitterPost("text", "share_image.png", "", nullptr);
    // The bundled file still holds "PNG bytes", so finding "newer" shows that the second post did
    // not copy over it.
    EXPECT_EQ(*engine::FileUtils::getStringFromFile(copied.string()), "newer");

    // A name with no bundled image is still passed on, and said so in the log.
    Native_TwitterPost("text", "missing.png", "", nullptr);
    // Three posts, three records: a missing image does not hold the post back.
    EXPECT_EQ(bridgetest::callCount(), 3);
    EXPECT_FALSE(std::filesystem::exists(data.path() / "missing.png"));
}

TEST_F(NativeHost, PostCopiesNoShareImageOutsideTheWritableFolder) {
    bridgetest::useHost(Host::Recording);
    testsupport::TempDir root;
    // The folders are nested one level deeper than needed so that "../" from either of them still
    // lands inside the temporary root.
    const auto data = root.path() / "data" / "inner";
    const auto assets = root.path() / "assets" / "inner";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(assets);
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(data.string());
    files->setResourceRoot(assets.string());
    { std::ofstream(root.path() / "assets" / "escape.png", std::ios::binary) << "PNG bytes"; }
    // From assets/inner this name leads to assets/escape.png, which exists, and from data/inner to
    // data/escape.png. A plain copy would therefore succeed, and only a check on the name keeps
    // the file from being written.
    Native_TwitterPost("text", "../escape.png", "", nullptr);
    EXPECT_FALSE(std::filesystem::exists(root.path() / "data" / "escape.png"));
    EXPECT_EQ(bridgetest::callCount(), 1) << "the post itself still reaches the host";
}

// Eight Java threads raise every callback at once while the main thread polls: each closure
// registered before a round runs exactly once in that round.
TEST_F(NativeHost, CallbacksFromEightJavaThreadsWhileTheMainThreadPolls) {
    bridgetest::useHost(Host::Recording);
    // Whether a callback lands before, during or after a poll depends on timing, so the round is
    // repeated many times to meet different orders.
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        // The counters live for one round and the closures refer to them, so each closure has to
        // run within its round; one that ran later would write to variables that are gone.
        int rewards = 0;
        int closes = 0;
        int alerts = 0;
        int successes = 0;
        int always = 0;
        int value = 0;
        Native_AdInsentiveShow(
            [&](int v) {
                ++rewards;
                value = v;
            },
            [&] { ++closes; }, nullptr);
        Native_AlertView("", "m", "OK", [&] { ++alerts; });
        Native_TwitterPost(
            "", "", "", [&] { ++successes; }, nullptr, nullptr, [&] { ++always; });
        // The value changes with the round, 10 in the first and 109 in the last, so a reward left
        // over from an earlier round would be noticed.
        bridgetest::fireRound(8, round + 10);
        // Polling goes on while the threads are still raising callbacks, which is the overlap this
        // test is about.
        while (!bridgetest::roundFinished()) {
            Native_CheckPollingAll();
        }
        bridgetest::joinRound();
        // A thread may raise its callback after the last poll in the loop and before the round
        // reports its end, so one more poll after the join collects what is left.
        Native_CheckPollingAll();
        // Eight threads raised the reward, yet the closure ran once: the first run uses it up, and
        // later raises find nothing to call.
        ASSERT_EQ(rewards, 1) << "round " << round;
        ASSERT_EQ(value, round + 10) << "round " << round;
        ASSERT_EQ(closes, 1) << "round " << round;
        ASSERT_EQ(alerts, 1) << "round " << round;
        ASSERT_EQ(successes, 1) << "round " << round;
        ASSERT_EQ(always, 1) << "round " << round;
    }
}

}  // namespace

namespace {

// The per-frame getters ask the host for a key once until the next frame starts, a new fetch
// starts or a value is set; each key and default is a value of its own.
TEST_F(NativeHost, FrameRemoteValuesAskTheHostOncePerFrame) {
    bridgetest::useHost(Host::Recording);
    // The kept values outlive a single test, so one left by an earlier test in the same process
    // could otherwise answer in place of this host.
    Native_ForgetFramePronounce();
    bridgetest::answer("Native_GetDoublePronounce", "3.5");
    bridgetest::answer("Native_GetIntPronounce", "90");
    const int before = bridgetest::callCount();
    EXPECT_EQ(Native_GetFrameDoublePronounce("sbc", 2.0), 3.5);
    EXPECT_EQ(Native_GetFrameDoublePronounce("sbc", 2.0), 3.5);
    EXPECT_EQ(Native_GetFrameIntPronounce("sbt", 60), 90);
    EXPECT_EQ(Native_GetFrameIntPronounce("sbt", 60), 90);
    // Four reads of two keys cost two calls, one for each key.
    EXPECT_EQ(bridgetest::callCount() - before, 2);

    bridgetest::answer("Native_GetDoublePronounce", "1.5");
    EXPECT_EQ(Native_GetFrameDoublePronounce("sbc", 2.0), 3.5) << "the same frame answers the same";
    // The poll marks the start of the next frame, so it also drops the kept values; without it the
    // old 3.5 would go on being answered.
    Native_CheckPollingAll();
    EXPECT_EQ(Native_GetFrameDoublePronounce("sbc", 2.0), 1.5) << "the next frame asks again";

    const int polled = bridgetest::callCount();
    // The host's answer is set per method, not per key, so the new key also gets 90. The default
    // of 3600 would appear only if the host had not been asked.
    EXPECT_EQ(Native_GetFrameIntPronounce("sbi", 3600), 90);
    EXPECT_EQ(Native_GetFrameIntPronounce("sbi", 3600), 90);
    EXPECT_EQ(bridgetest::callCount() - polled, 1) << "another key is asked once of its own";

    bridgetest::answer("Native_GetDoublePronounce", "4.0");
    // No poll stands between this fetch and the read below, so it is the fetch itself that drops
    // the 1.5 kept for this frame.
    Native_InitPronounce();
    EXPECT_EQ(Native_GetFrameDoublePronounce("sbc", 2.0), 4.0) << "a new fetch is read at once";
}

}  // namespace
