/*
 * Carries host answers from whichever thread raises them to the closures the main thread
 * registered. A raise stores its integer, if it has one, and sets a flag; the next poll of that
 * group lowers the flag and runs the closure through runOnce. Registering ad or post closures also
 * lowers that group's flags and so must precede the request, whereas an alert splits the two:
 * takeAlertFlags before the request, the closure setter after the host has taken it.
 */
#include "bridge/PendingCallbacks.h"

#include <utility>

PendingCallbacks& PendingCallbacks::instance() {
    static PendingCallbacks state;
    return state;
}

// A flag counts nothing: two raises before a poll give one true. Acquire pairs with the release in
// raise, which makes the integer stored before it visible.
bool PendingCallbacks::take(Flag& flag) {
    // The plain load keeps the common case (nothing arrived) free of a read-modify-write; the
    // exchange makes sure a callback raised between the load and the lowering is not lost.
    return flag.load(std::memory_order_acquire) != 0 && flag.exchange(0, std::memory_order_acq_rel) != 0;
}

void PendingCallbacks::raiseAdRewarded(int32_t value) {
    rewardValue_.store(value, std::memory_order_relaxed);
    raise(adRewarded_);
}

// Two flags because there are two readers: pollAd takes adClosed_, takeAdEnded takes adEnded_, and
// neither consumes the other's.
void PendingCallbacks::raiseAdClosed() {
    raise(adClosed_);
    raise(adEnded_);
}

void PendingCallbacks::raiseAdFailed() {
    raise(adFailed_);
    raise(adEnded_);
}

void PendingCallbacks::raiseAlertSingle() {
    raise(alertSingle_);
}

void PendingCallbacks::raiseAlertIndexed(int32_t index) {
    alertIndex_.store(index, std::memory_order_relaxed);
    raise(alertIndexed_);
}

void PendingCallbacks::raisePostSuccess() {
    raise(postSuccess_);
}
void PendingCallbacks::raisePostFailure() {
    raise(postFailure_);
}
void PendingCallbacks::raisePostCancel() {
    raise(postCancel_);
}
void PendingCallbacks::raisePostAlways() {
    raise(postAlways_);
}

// Leaves adEnded_ up, so a new request does not hide the end of the previous ad from takeAdEnded.
void PendingCallbacks::setAdClosures(std::function<void(int)> onRewarded, std::function<void()> onClosed,
                                     std::function<void()> onFailed) {
    adRewarded_.store(0, std::memory_order_relaxed);
    adClosed_.store(0, std::memory_order_relaxed);
    adFailed_.store(0, std::memory_order_relaxed);
    // Moved out first: destroying the old closures may run arbitrary destructors, which must see
    // the new state already in place.
    auto oldRewarded = std::exchange(onAdRewarded_, std::move(onRewarded));
    auto oldClosed = std::exchange(onAdClosed_, std::move(onClosed));
    auto oldFailed = std::exchange(onAdFailed_, std::move(onFailed));
}

namespace {
constexpr unsigned kAlertSingleBit = 1;
constexpr unsigned kAlertIndexedBit = 2;
}  // namespace

unsigned PendingCallbacks::takeAlertFlags() {
    unsigned taken = 0;
    taken |= alertSingle_.exchange(0, std::memory_order_acq_rel) != 0 ? kAlertSingleBit : 0;
    taken |= alertIndexed_.exchange(0, std::memory_order_acq_rel) != 0 ? kAlertIndexedBit : 0;
    return taken;
}

// Raises instead of writing old values back, so an answer that arrived since the take is kept.
// taken is 3 when both flags were up.
void PendingCallbacks::restoreAlertFlags(unsigned taken) {
    // The stored index was never touched, so it still belongs to the restored flag.
    if ((taken & kAlertSingleBit) != 0) {
        raise(alertSingle_);
    }
    if ((taken & kAlertIndexedBit) != 0) {
        raise(alertIndexed_);
    }
}

// Does not touch the flags: the answer to this alert may already be up by now.
void PendingCallbacks::setAlertClosure(std::function<void()> onPressed) {
    auto oldSingle = std::exchange(onAlertSingle_, std::move(onPressed));
    auto oldIndexed = std::exchange(onAlertIndexed_, nullptr);
}

void PendingCallbacks::setAlertIndexedClosure(std::function<void(int)> onPressed) {
    auto oldIndexed = std::exchange(onAlertIndexed_, std::move(onPressed));
    auto oldSingle = std::exchange(onAlertSingle_, nullptr);
}

void PendingCallbacks::setPostClosures(std::function<void()> onSuccess, std::function<void()> onFailure,
                                       std::function<void()> onCancel, std::function<void()> onAlways) {
    postSuccess_.store(0, std::memory_order_relaxed);
    postFailure_.store(0, std::memory_order_relaxed);
    postCancel_.store(0, std::memory_order_relaxed);
    postAlways_.store(0, std::memory_order_relaxed);
    auto oldSuccess = std::exchange(onPostSuccess_, std::move(onSuccess));
    auto oldFailure = std::exchange(onPostFailure_, std::move(onFailure));
    auto oldCancel = std::exchange(onPostCancel_, std::move(onCancel));
    auto oldAlways = std::exchange(onPostAlways_, std::move(onAlways));
}

namespace {

// Takes the closure out before running it: the closure may store a new one in the same slot.
template <typename... Args>
void runOnce(std::function<void(Args...)>& slot, Args... args) {
    auto closure = std::exchange(slot, nullptr);
    if (closure) {
        closure(args...);
    }
}

}  // namespace

// Each flag is tested only when its turn comes. If success and always are both up and the success
// closure posts again, setPostClosures lowers postAlways_, and the first post's always closure is
// dropped unrun.
void PendingCallbacks::pollPost() {
    if (take(postSuccess_)) {
        runOnce(onPostSuccess_);
    }
    if (take(postFailure_)) {
        runOnce(onPostFailure_);
    }
    if (take(postCancel_)) {
        runOnce(onPostCancel_);
    }
    if (take(postAlways_)) {
        runOnce(onPostAlways_);
    }
}

void PendingCallbacks::pollAlert() {
    if (take(alertSingle_)) {
        runOnce(onAlertSingle_);
    }
    if (take(alertIndexed_)) {
        const int index = alertIndex_.load(std::memory_order_relaxed);
        runOnce(onAlertIndexed_, index);
    }
}

void PendingCallbacks::pollAd() {
    if (take(adRewarded_)) {
        const int32_t value = rewardValue_.load(std::memory_order_relaxed);
        // A reward of 5 is read as 5, the stored value goes back to 1 and the closure gets 5. If 7
        // is stored in between, the exchange fails and 7 waits for its own flag. Without a closure
        // the value stays stored.
        if (onAdRewarded_) {
            // Back to 1 only if no newer reward has been stored since it was read.
            int32_t expected = value;
            rewardValue_.compare_exchange_strong(expected, 1, std::memory_order_relaxed);
            runOnce(onAdRewarded_, static_cast<int>(value));
        }
    }
    if (take(adClosed_)) {
        runOnce(onAdClosed_);
    }
    if (take(adFailed_)) {
        runOnce(onAdFailed_);
    }
}

bool PendingCallbacks::takeAdEnded() {
    return take(adEnded_);
}

void PendingCallbacks::reset() {
    setAdClosures(nullptr, nullptr, nullptr);
    // Empties both alert slots but leaves the flags, hence the separate takeAlertFlags, whose
    // result is not needed.
    setAlertIndexedClosure(nullptr);
    takeAlertFlags();
    setPostClosures(nullptr, nullptr, nullptr, nullptr);
    adEnded_.store(0, std::memory_order_relaxed);
    rewardValue_.store(1, std::memory_order_relaxed);
    alertIndex_.store(0, std::memory_order_relaxed);
}
