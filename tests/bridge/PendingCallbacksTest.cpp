// The poll rules, reached through the exported callbacks exactly as the host calls them (they
// take no JNIEnv, so null is passed) and through the Native_ operations with no host present.
// Built for both transports: the browser build runs them in the page too (tests/bridge/web).

#include "bridge/Callbacks.h"
#include "bridge/Native.h"
#include "bridge/PendingCallbacks.h"
#include "engine/jni/JniHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// These helpers play the host: each raises one answer through an exported callback, and the
// closure for it runs only when a later Native_Check call polls. The environment and class
// arguments are both null.
void rewarded(int v) {
    Java_tarvek_ulmora_pomuta_MainActivity_incentiveCallbackJni(nullptr, nullptr, v);
}
void closed() {
    Java_tarvek_ulmora_pomuta_MainActivity_incentiveClosedCallbackJni(nullptr, nullptr);
}
void failed() {
    Java_tarvek_ulmora_pomuta_MainActivity_incentiveFailureCallbackJni(nullptr, nullptr);
}
void alert0() {
    Java_tarvek_ulmora_util_AlertUtils_alert0CallbackJni(nullptr, nullptr);
}
void alertIndexed(int i) {
    Java_tarvek_ulmora_util_AlertUtils_alertCallbackJni(nullptr, nullptr, i);
}
void postSuccess() {
    Java_tarvek_ulmora_util_TwitterUtils_shareSuccessCallbackJni(nullptr, nullptr);
}
void postFailure() {
    Java_tarvek_ulmora_util_TwitterUtils_shareFailureCallbackJni(nullptr, nullptr);
}
void postCancel() {
    Java_tarvek_ulmora_util_TwitterUtils_shareCancelCallbackJni(nullptr, nullptr);
}
void postAlways() {
    Java_tarvek_ulmora_util_TwitterUtils_shareAlwaysCallbackJni(nullptr, nullptr);
}

// Runs each test against the process-wide PendingCallbacks instance with no Java VM set, so the
// test itself decides which answers arrive and when. The closures registered by showAd and post
// append to events, and the order of its entries is what the tests compare.
class Polling : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a host: the requests only register their closures.
        savedVm_ = engine::JniHelper::getJavaVM();
        // The pointer has to be read before it is cleared, because TearDown puts the saved one
        // back for whatever runs next in the process.
        engine::JniHelper::setJavaVM(nullptr);
        PendingCallbacks::instance().reset();
    }
    void TearDown() override {
        // Closures a test leaves registered capture this fixture, so the shared instance is reset
        // before the fixture is destroyed.
        PendingCallbacks::instance().reset();
        engine::JniHelper::setJavaVM(savedVm_);
    }

    void showAd() {
        Native_AdInsentiveShow([this](int v) { events.push_back("rewarded " + std::to_string(v)); },
                               [this] { events.push_back("closed"); },
                               [this] { events.push_back("failed"); });
    }
    // The four closures are passed in the order success, failure, cancel, always. Each records its
    // own name, so a swapped argument shows up in events.
    void post() {
        Native_TwitterPost(
            "text", "", "", [this] { events.push_back("success"); }, [this] { events.push_back("failure"); },
            [this] { events.push_back("cancel"); }, [this] { events.push_back("always"); });
    }

    std::vector<std::string> events;

private:
    JavaVM* savedVm_ = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(Polling, RewardRunsOnceWithItsValueAndTheStoredValueGoesBackToOne) {
    showAd();
    rewarded(5);
    EXPECT_TRUE(events.empty()) << "callbacks never run closures themselves";
    Native_CheckPollingAll();
    EXPECT_EQ(events, Events{"rewarded 5"});
    EXPECT_EQ(PendingCallbacks::instance().rewardValue(), 1);
    Native_CheckPollingAll();
    // The first poll emptied the reward closure, so this second answer finds nothing to run and
    // events keeps its single entry.
    rewarded(7);
    Native_CheckPollingAll();
    EXPECT_EQ(events, Events{"rewarded 5"}) << "the closure was emptied after it ran";
}

TEST_F(Polling, RewardAndCloseBeforeOnePollRunInThatOrder) {
    showAd();
    // Raised in the reverse of the expected order: a poll looks at the reward before the close,
    // whichever arrived first.
    closed();
    rewarded(2);
    Native_CheckAdCallback();
    EXPECT_EQ(events, (Events{"rewarded 2", "closed"}));
}

TEST_F(Polling, CloseWithoutClosureIsDroppedAndDoesNotReachALaterAd) {
    closed();
    // This poll lowers the close flag although no closure is registered. The close raised after
    // showAd then shows that the new closure survived a poll that had no answer for it.
    Native_CheckPollingAll();
    showAd();
    Native_CheckPollingAll();
    EXPECT_TRUE(events.empty());
    closed();
    Native_CheckPollingAll();
    EXPECT_EQ(events, Events{"closed"});
}

TEST_F(Polling, AnswerThatArrivedBeforeTheRequestDoesNotRunTheNewClosures) {
    // No poll in between (the game was paused): the stale close must not end the new ad.
    closed();
    postSuccess();
    // With no poll to lower the old flags, registering a request must itself discard an earlier
    // answer of its kind. Otherwise the next poll would report "closed" and "success" for requests
    // the host has not answered yet.
    showAd();
    post();
    Native_CheckPollingAll();
    EXPECT_TRUE(events.empty());
}

TEST_F(Polling, SecondAdBeforeAnyAnswerReplacesTheFirstClosures) {
    int first = 0;
    // All three closures bump the same counter, so a single one surviving the second request would
    // make it nonzero.
    Native_AdInsentiveShow([&first](int) { ++first; }, [&first] { ++first; }, [&first] { ++first; });
    showAd();
    rewarded(1);
    closed();
    failed();
    Native_CheckPollingAll();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(events, (Events{"rewarded 1", "closed", "failed"}));
}

TEST_F(Polling, PostSuccessAndAlwaysRunTogetherThenALaterAlwaysRunsNothing) {
    post();
    postAlways();
    postSuccess();
    Native_CheckSNSCallback();
    EXPECT_EQ(events, (Events{"success", "always"}));
    // The poll emptied the always closure together with the success closure, so raising the flag
    // again adds no entry.
    postAlways();
    Native_CheckSNSCallback();
    EXPECT_EQ(events, (Events{"success", "always"}));
}

TEST_F(Polling, PostFlagsRunInTheirFixedOrder) {
    post();
    // The answers are raised in exactly the reverse of the expected order. They are flags, not a
    // queue, so the order of arrival is lost and the poll's own order decides.
    postAlways();
    postCancel();
    postFailure();
    postSuccess();
    Native_CheckPollingAll();
    EXPECT_EQ(events, (Events{"success", "failure", "cancel", "always"}));
}

TEST_F(Polling, PollingAllHandlesPostThenAlertThenAd) {
    showAd();
    post();
    // Registered directly, because Native_AlertView drops its closure when there is no host to
    // show the alert.
    PendingCallbacks::instance().setAlertClosure([this] { events.push_back("alert"); });
    closed();
    alert0();
    postSuccess();
    Native_CheckPollingAll();
    EXPECT_EQ(events, (Events{"success", "alert", "closed"}));
}

TEST_F(Polling, SecondAlertReplacesTheFirstAndSingleAndIndexedExcludeEachOther) {
    auto& pending = PendingCallbacks::instance();
    pending.setAlertClosure([this] { events.push_back("first"); });
    pending.setAlertClosure([this] { events.push_back("second"); });
    alert0();
    Native_CheckAlertViewCallback();
    EXPECT_EQ(events, Events{"second"});

    // An alert has either a single or an indexed closure. Setting the single one on the next line
    // empties this one, so the answer with index 3 runs nothing.
    pending.setAlertIndexedClosure([this](int i) { events.push_back("indexed " + std::to_string(i)); });
    pending.setAlertClosure([this] { events.push_back("single"); });
    alertIndexed(3);
    Native_CheckAlertViewCallback();
    EXPECT_EQ(events, Events{"second"}) << "the indexed closure was emptied";

    // The opposite direction: this registration empties the "single" closure left from above. Both
    // kinds of answer are then raised before one poll, and only "indexed 4" is added.
    pending.setAlertIndexedClosure([this](int i) { events.push_back("indexed " + std::to_string(i)); });
    alert0();
    alertIndexed(4);
    Native_CheckAlertViewCallback();
    EXPECT_EQ(events, (Events{"second", "indexed 4"}));
}

// Unlike the ad and post requests, which keep their closures without a host, an alert that could
// not be shown leaves nothing registered, so the answer raised here has no closure to run.
TEST_F(Polling, AlertWithoutAHostRegistersNothing) {
    Native_AlertView("", "動画再生に失敗しました", "OK", [this] { events.push_back("pressed"); });
    alert0();
    Native_CheckPollingAll();
    EXPECT_TRUE(events.empty());
}

TEST_F(Polling, AlertThatNeverReachedTheHostLeavesTheEarlierAlertItsAnswer) {
    PendingCallbacks::instance().setAlertClosure([this] { events.push_back("earlier"); });
    alert0();
    // The failed alert comes after the earlier one was answered but before the poll. It must leave
    // both the registered closure and the raised flag alone, or "earlier" would be lost.
    Native_AlertView("", "m", "OK", [this] { events.push_back("failed to show"); });
    Native_CheckPollingAll();
    EXPECT_EQ(events, Events{"earlier"});
}

// A poll has to take a closure out of its slot before running it. If it emptied the slot
// afterwards, it would wipe the request the closure had just made. The first close runs the outer
// closure and leaves second at 0; the close after it reaches the inner closure and makes it 1.
TEST_F(Polling, ClosureThatShowsANewAdKeepsTheNewRequest) {
    int second = 0;
    Native_AdInsentiveShow(
        nullptr,
        [&second] {
            // Replaces the group's closures while the poll runs this one.
            Native_AdInsentiveShow(
                nullptr, [&second] { ++second; }, nullptr);
        },
        nullptr);
    closed();
    Native_CheckPollingAll();
    EXPECT_EQ(second, 0);
    closed();
    Native_CheckPollingAll();
    EXPECT_EQ(second, 1);
}

TEST_F(Polling, ClosureThatPostsAgainFromItsAlwaysClosureKeepsTheNewPost) {
    int again = 0;
    // The always closure runs last in its group, so the new post is registered at the very end of
    // the poll, and nothing done after that may clear it. The later success answer then brings
    // again to 1.
    Native_TwitterPost("a", "", "", nullptr, nullptr, nullptr,
                       [&again] { Native_TwitterPost("b", "", "", [&again] { ++again; }); });
    postAlways();
    Native_CheckPollingAll();
    postSuccess();
    Native_CheckPollingAll();
    EXPECT_EQ(again, 1);
}

TEST_F(Polling, EmptyClosuresAreAllowedAndLowerTheirFlags) {
    Native_AdInsentiveShow(nullptr, nullptr, nullptr);
    // The stored value goes back to 1 only when a reward closure receives it. With an empty
    // closure the 9 stays after the poll, unlike the 5 in the first test.
    rewarded(9);
    closed();
    Native_CheckPollingAll();
    EXPECT_EQ(PendingCallbacks::instance().rewardValue(), 9) << "no reward closure, value kept";
    showAd();
    Native_CheckPollingAll();
    EXPECT_TRUE(events.empty());
}

// takeAdEnded reads and clears its own mark, and needs neither a closure nor a poll. A reward
// alone does not end the ad; a close or a failure does, and a second call after the close returns
// false.
TEST_F(Polling, AdEndIsReportedOnceForTheDesktopLoop) {
    auto& pending = PendingCallbacks::instance();
    EXPECT_FALSE(pending.takeAdEnded());
    rewarded(1);
    EXPECT_FALSE(pending.takeAdEnded());
    closed();
    EXPECT_TRUE(pending.takeAdEnded());
    EXPECT_FALSE(pending.takeAdEnded());
    failed();
    EXPECT_TRUE(pending.takeAdEnded());
}

#if !defined(__EMSCRIPTEN__)  // the page has one thread
// Host threads raise while the main thread polls: every closure registered before its round's
// callbacks runs exactly once, never twice and never not at all. Plain C++ threads, so this one
// also runs under ThreadSanitizer without a JVM.
TEST_F(Polling, CallbacksFromEightThreadsWhileTheMainThreadPolls) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round) {
        int rewards = 0;
        int closes = 0;
        int alerts = 0;
        int successes = 0;
        int always = 0;
        int value = -1;
        // The counters are plain ints captured by reference. That is enough because closures run
        // only inside a poll, and only the main thread polls.
        Native_AdInsentiveShow(
            [&](int v) {
                ++rewards;
                value = v;
            },
            [&] { ++closes; }, nullptr);
        PendingCallbacks::instance().setAlertClosure([&] { ++alerts; });
        Native_TwitterPost(
            "", "", "", [&] { ++successes; }, nullptr, nullptr, [&] { ++always; });

        std::atomic<bool> go{false};
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, round] {
                // The threads wait for one common start so that their callbacks overlap with each
                // other and with the polling, instead of running one by one as the threads are
                // created.
                while (!go.load(std::memory_order_acquire)) {
                    std::this_thread::yield();
                }
                // The value differs from both -1, the starting value, and 1, which the store
                // returns to after a reward: round 0 sends 2. All eight threads send the same
                // number, so it does not matter whose answer the poll picks up.
                rewarded(round + 2);
                closed();
                alert0();
                postSuccess();
                postAlways();
                done.fetch_add(1, std::memory_order_release);
            });
        }
        go.store(true, std::memory_order_release);
        while (done.load(std::memory_order_acquire) < kThreads) {
            Native_CheckPollingAll();
        }
        for (auto& th : threads) {
            th.join();
        }
        // The last callbacks may have been raised after the loop's final poll had passed their
        // flags, so one more poll is needed once the threads are joined. Eight answers of each
        // kind still give a count of 1, because the first run empties the closure.
        Native_CheckPollingAll();
        ASSERT_EQ(rewards, 1) << "round " << round;
        ASSERT_EQ(value, round + 2) << "round " << round;
        ASSERT_EQ(closes, 1) << "round " << round;
        ASSERT_EQ(alerts, 1) << "round " << round;
        ASSERT_EQ(successes, 1) << "round " << round;
        ASSERT_EQ(always, 1) << "round " << round;
    }
}
#endif

}  // namespace
