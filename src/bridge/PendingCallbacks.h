#pragma once
// The process-wide state between the host's callbacks and the main thread's poll: three groups
// (video ad, alert, post) of one-byte flags, the two stored integers and the closures that the
// requests registered.
//
// Threads: the raise* functions may be called on any thread; they write their integer first and
// then raise the flag with release order. Everything else (registering, polling) is main thread
// only, and closures are created, run and destroyed there. No lock is taken.
//
// A poll takes a closure out of its slot and lowers the flag before running it, so a closure may
// register a new request of its own group (or replace the group's closures) safely. Registering a
// request lowers the group's flags that were still up: an answer that arrived before the request
// belongs to no closure and must not run the new one.

#include <atomic>
#include <cstdint>
#include <functional>

class PendingCallbacks {
public:
    static PendingCallbacks& instance();

    // Host side, any thread.
    void raiseAdRewarded(int32_t value);
    void raiseAdClosed();
    void raiseAdFailed();
    void raiseAlertSingle();
    void raiseAlertIndexed(int32_t index);
    void raisePostSuccess();
    void raisePostFailure();
    void raisePostCancel();
    void raisePostAlways();

    // Main thread.
    void setAdClosures(std::function<void(int)> onRewarded, std::function<void()> onClosed,
                       std::function<void()> onFailed);
    /// Lowers the alert flags and says which were up; called before an alert request reaches the
    /// host, so that its own answer, however fast, is kept, and a request that never reached the
    /// host can give the earlier alert its answer back (restoreAlertFlags).
    unsigned takeAlertFlags();
    void restoreAlertFlags(unsigned taken);
    /// Becomes the one alert closure; the indexed closure is emptied.
    void setAlertClosure(std::function<void()> onPressed);
    /// Becomes the one alert closure; the single-button closure is emptied.
    void setAlertIndexedClosure(std::function<void(int)> onPressed);
    void setPostClosures(std::function<void()> onSuccess, std::function<void()> onFailure,
                         std::function<void()> onCancel, std::function<void()> onAlways);

    void pollPost();
    void pollAlert();
    void pollAd();

    /// True once after the host reported that a video ad ended (closed or failed), for the desktop
    /// loop that must resume a game left paused while the ad played. Any thread.
    bool takeAdEnded();

    /// The stored reward value (1 when none is waiting). For tests.
    int32_t rewardValue() const { return rewardValue_.load(std::memory_order_acquire); }

    /// Back to the start state: no closures, all flags down, reward value 1. Main thread, tests.
    void reset();

private:
    PendingCallbacks() = default;

    using Flag = std::atomic<uint8_t>;
    static void raise(Flag& flag) { flag.store(1, std::memory_order_release); }
    static bool take(Flag& flag);

    Flag adRewarded_{0};
    Flag adClosed_{0};
    Flag adFailed_{0};
    Flag adEnded_{0};
    std::atomic<int32_t> rewardValue_{1};
    std::function<void(int)> onAdRewarded_;
    std::function<void()> onAdClosed_;
    std::function<void()> onAdFailed_;

    Flag alertSingle_{0};
    Flag alertIndexed_{0};
    std::atomic<int32_t> alertIndex_{0};
    std::function<void()> onAlertSingle_;
    std::function<void(int)> onAlertIndexed_;

    Flag postSuccess_{0};
    Flag postFailure_{0};
    Flag postCancel_{0};
    Flag postAlways_{0};
    std::function<void()> onPostSuccess_;
    std::function<void()> onPostFailure_;
    std::function<void()> onPostCancel_;
    std::function<void()> onPostAlways_;
};
