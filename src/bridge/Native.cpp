/*
 * Forwards the game's requests to static methods of the host's Java classes through hostCall and
 * hands the host's answers back. Requests answered later (ad, alert, post) park their closures in
 * PendingCallbacks, and Native_CheckPollingAll runs those whose flags have been raised. Remote
 * values take two routes: the plain getters ask the host on each read, while the frame getters
 * keep what they read in one shared list until Native_ForgetFramePronounce empties it. Polling
 * therefore comes before a frame's work, so that the frame starts with fresh values.
 */
#include "bridge/Native.h"

#include "bridge/HostCall.h"
#include "bridge/PendingCallbacks.h"
#include "engine/FileUtils.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr const char* kMain = "tarvek/ulmora/pomuta/MainActivity";
constexpr const char* kAlert = "tarvek/ulmora/util/AlertUtils";
constexpr const char* kAnalytics = "tarvek/ulmora/util/AnalyticsUtils";
constexpr const char* kNotification = "tarvek/ulmora/util/NotificationUtils";
constexpr const char* kHttp = "tarvek/ulmora/util/HttpUtils";
constexpr const char* kTwitter = "tarvek/ulmora/util/TwitterUtils";
constexpr const char* kWebView = "tarvek/ulmora/util/WebViewUtils";

// JNI signatures: argument types in parentheses, then the result. (Ljava/lang/String;I)I, used
// further down, takes a string and an int and returns an int. The values passed to hostCall have
// to follow the signature in number, order and type.
constexpr const char* kVoid = "()V";
constexpr const char* kBool = "()Z";
constexpr const char* kString = "(Ljava/lang/String;)V";
constexpr const char* kString2 = "(Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kString3 = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

template <typename... Args>
void callVoid(const char* cls, const char* method, const char* sig, const Args&... args) {
    hostCall<void>(cls, method, sig, args...);
}

// The remote getters must answer the caller's default whenever the host did not answer; the JNI
// call of a throwing method leaves 0 or false, which would pass for a real value.
// Read every frame, so each getter keeps its method at hand (one getter per result type).
template <typename T>
T remoteValue(const char* method, const char* sig, const std::string& key, const T& def) {
    // Initialized on the first call for each T, so method and sig from later calls are ignored. A
    // second getter with the same result type would therefore reach the first getter's method.
    static HostMethod hostMethod(kHttp, method, sig);
    HostCallFailure failure = HostCallFailure::None;
    // Only a missing answer leads to def: 0, false or an empty string from the host is a real
    // value and is returned as it is.
    if (auto r = hostCall<T>(failure, hostMethod, key, def)) {
        return *std::move(r);
    }
    // A missing method was logged once by the lookup; a throw is logged every time it happens.
    if (failure == HostCallFailure::Threw || failure == HostCallFailure::BadAnswer) {
        hostLog(std::string("remote value \"") + key + "\": no answer from " + method +
                ", using the default");
    }
    return def;
}

// The host attaches the image by its name in the writable directory, which nothing else fills:
// put the bundled image of that name there first.
void ensureShareImage(const std::string& imageFile) {
    namespace fs = std::filesystem;
    if (imageFile.empty()) {
        return;
    }
    // Only a plain file name: "../x.png" would write outside the writable directory.
    const fs::path name(imageFile);
    // filename() drops the directory part: "../x.png" becomes "x.png", which differs from the name
    // and is refused. "." and ".." are their own filename() and need the extra tests.
    if (name.filename() != name || name == "." || name == "..") {
        hostLog("share image name is not a plain file name: " + imageFile);
        return;
    }
    auto* files = engine::FileUtils::getInstance();
    const fs::path target = fs::path(files->getWritablePath()) / imageFile;
    std::error_code ec;
    // An image already in place is kept without being compared with the bundled one. The
    // error_code overload does not throw; a failed check counts as not existing, and the copy is
    // tried.
    if (fs::exists(target, ec)) {
        return;
    }
    const std::string source = files->fullPathForFilename(imageFile);
    if (source.empty()) {
        hostLog("share image not found among the resources: " + imageFile);
        return;
    }
    engine::FileUtils::createDirectories(target.parent_path().string());
    // Copied beside the target and renamed, so a host never sees half a file.
    fs::path partial = target;
    // Appends to the file name, so x.png is first written as x.png.part in the same directory,
    // which keeps the rename within one file system. overwrite_existing replaces a partial file
    // left by an interrupted copy.
    partial += ".part";
    fs::copy_file(source, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        fs::rename(partial, target, ec);
    }
    if (ec) {
        fs::remove(partial, ec);
        hostLog("cannot copy the share image to " + target.string() + ": " + ec.message());
    }
}

}  // namespace

// --- Polling ---

void Native_CheckPollingAll() {
    // Comes first because the closures run by the three checks may read frame values, which should
    // already belong to the new frame.
    Native_ForgetFramePronounce();
    Native_CheckSNSCallback();
    Native_CheckAlertViewCallback();
    Native_CheckAdCallback();
}

void Native_CheckSNSCallback() {
    PendingCallbacks::instance().pollPost();
}
void Native_CheckAlertViewCallback() {
    PendingCallbacks::instance().pollAlert();
}
void Native_CheckAdCallback() {
    PendingCallbacks::instance().pollAd();
}

void Native_Print(const std::string& text) {
    callVoid(kMain, "Native_Print", kString, text);
}

// --- Remote values ---

void Native_InitPronounce() {
    Native_ForgetFramePronounce();
    hostCall<bool>(kHttp, "Native_InitPronounce", kBool);
}

int Native_GetIntPronounce(const std::string& key, int def) {
    return remoteValue<int>("Native_GetIntPronounce", "(Ljava/lang/String;I)I", key, def);
}

double Native_GetDoublePronounce(const std::string& key, double def) {
    return remoteValue<double>("Native_GetDoublePronounce", "(Ljava/lang/String;D)D", key, def);
}

bool Native_GetBoolPronounce(const std::string& key, bool def) {
    return remoteValue<bool>("Native_GetBoolPronounce", "(Ljava/lang/String;Z)Z", key, def);
}

std::string Native_GetStringPronounce(const std::string& key, const std::string& def) {
    return remoteValue<std::string>("Native_GetStringPronounce",
                                    "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, def);
}

namespace {

// What the per-frame getters have read since the last forget. The rules read three keys, so a
// short list searched in order is enough; the default is part of the key, as the host answers it.
struct FrameValue {
    std::string key;
    // Keeps an int read and a double read of the same key apart, since defaults 3 and 3.0 compare
    // equal once both are stored as double.
    bool isDouble = false;
    double def = 0.0;
    // Holds int results too: a double represents each 32-bit int exactly, so the cast back loses
    // nothing.
    double value = 0.0;
};

std::vector<FrameValue>& frameValues() {
    static std::vector<FrameValue> values;
    return values;
}

// Searches the list and, on a miss, calls read and stores the result. If the first read of a key
// with default 3 brings 5, a second read with default 3 returns 5 without asking, while default 4
// asks the host again. A default returned because the host failed is stored as well, so a failing
// host is not asked repeatedly in one frame. The key must not be null.
template <typename T, typename Read>
T frameValue(const char* key, T def, Read read) {
    constexpr bool isDouble = std::is_same_v<T, double>;
    std::vector<FrameValue>& values = frameValues();
    for (const FrameValue& v : values) {
        if (v.isDouble == isDouble && v.def == static_cast<double>(def) && v.key == key)
            return static_cast<T>(v.value);
    }
    const T value = read(std::string(key), def);
    values.push_back({key, isDouble, static_cast<double>(def), static_cast<double>(value)});
    return value;
}

}  // namespace

int Native_GetFrameIntPronounce(const char* key, int def) {
    return frameValue<int>(key, def, &Native_GetIntPronounce);
}

double Native_GetFrameDoublePronounce(const char* key, double def) {
    return frameValue<double>(key, def, &Native_GetDoublePronounce);
}

void Native_ForgetFramePronounce() {
    frameValues().clear();
}

void Native_ShowPronounceLaunchAlertView(bool show) {
    callVoid(kHttp, "Native_ShowPronounceLaunchAlertView", "(Z)V", show);
}

// --- Ads and screen ---

void Native_AdRegister() {
    callVoid(kMain, "Native_AdRegister", kVoid);
}
void Native_AdBannerShow() {
    callVoid(kMain, "Native_AdBannerShow", kVoid);
}
void Native_AdBannerHide() {
    callVoid(kMain, "Native_AdBannerHide", kVoid);
}
void Native_AdIconShow() {
    callVoid(kMain, "Native_AdIconShow", kVoid);
}
void Native_AdIconHide() {
    callVoid(kMain, "Native_AdIconHide", kVoid);
}
void Native_AdInterstitialShow() {
    callVoid(kMain, "Native_AdInterstitialShow", kVoid);
}

bool Native_AdCanGetInsentive() {
    return hostCall<bool>(kMain, "Native_AdCanGetInsentive", kBool).value_or(false);
}

bool Native_AdMovieIsPlaying() {
    return hostCall<bool>(kMain, "Native_AdMovieIsPlaying", kBool).value_or(false);
}

void Native_AdInsentiveShow(std::function<void(int)> onRewarded, std::function<void()> onClosed,
                            std::function<void()> onFailed) {
    // Stored before the call because setAdClosures also lowers the ad flags: done afterwards, it
    // would wipe out an answer that arrived during the call. If the call fails, these closures
    // stay in place and the earlier ones are gone.
    PendingCallbacks::instance().setAdClosures(std::move(onRewarded), std::move(onClosed),
                                               std::move(onFailed));
    callVoid(kMain, "Native_AdInsentiveShow", kVoid);
}

void Native_SleepableMode() {
    callVoid(kMain, "Native_SleepableMode", kVoid);
}
void Native_KeepScreenMode() {
    callVoid(kMain, "Native_KeepScreenMode", kVoid);
}

// --- Alert ---

void Native_AlertView(const std::string& title, const std::string& message, const std::string& button,
                      std::function<void()> onPressed) {
    auto& pending = PendingCallbacks::instance();
    // Lowered before the call so that only answers to this alert count, even a fast one. An
    // alert that the host never showed replaces nothing: the earlier alert keeps its answer.
    const unsigned earlierAnswers = pending.takeAlertFlags();
    // Storing the closure after the call is still in time: polls run on this same thread, so an
    // answer raised meanwhile waits as a flag. If the call fails, the earlier closure is still in
    // its slot, and the restored flags let a later poll deliver its answer; onPressed is dropped
    // unrun.
    if (hostCall<void>(kAlert, "Native_AlertView", kString3, title, message, button)) {
        pending.setAlertClosure(std::move(onPressed));
    } else {
        pending.restoreAlertFlags(earlierAnswers);
    }
}

// --- Analytics ---

void Native_AnalyticsCustom(const std::string& a, const std::string& b, const std::string& c) {
    callVoid(kAnalytics, "Native_AnalyticsCustom", kString3, a, b, c);
}
void Native_AnalyticsTutorialBegin() {
    callVoid(kAnalytics, "Native_AnalyticsTutorialBegin", kVoid);
}
void Native_AnalyticsTutorialEnded() {
    callVoid(kAnalytics, "Native_AnalyticsTutorialEnded", kVoid);
}
void Native_AnalyticsAppOpen() {
    callVoid(kAnalytics, "Native_AnalyticsAppOpen", kVoid);
}
void Native_AnalyticsShareTwitter(const std::string& where) {
    callVoid(kAnalytics, "Native_AnalyticsShareTwitter", kString, where);
}
void Native_AnalyticsBuyItem(const std::string& item) {
    callVoid(kAnalytics, "Native_AnalyticsBuyItem", kString, item);
}
void Native_AnalyticsUnlockAchievement(const std::string& name) {
    callVoid(kAnalytics, "Native_AnalyticsUnlockAchievement", kString, name);
}
void Native_AnalyticsSelectContent(const std::string& type) {
    callVoid(kAnalytics, "Native_AnalyticsSelectContent", kString, type);
}
void Native_AnalyticsSelectContent(const std::string& type, const std::string& id) {
    callVoid(kAnalytics, "Native_AnalyticsSelectContent", kString2, type, id);
}
void Native_AnalyticsSelectContent(const std::string& type, int id) {
    callVoid(kAnalytics, "Native_AnalyticsSelectContent", "(Ljava/lang/String;I)V", type, id);
}

// --- Notifications ---

void Native_RegisterLocalNotification() {}

void Native_ScheduleLocalNotification(int seconds, const char* text) {
    callVoid(kNotification, "Native_ScheduleLocalNotification", "(ILjava/lang/String;)V", seconds,
             std::string_view(text != nullptr ? text : ""));
}

void Native_UnscheduleAllLocalNotifications() {
    callVoid(kNotification, "Native_UnscheduleAllLocalNotifications", kVoid);
}

// --- Posting ---

void Native_TwitterPost(const std::string& text, const std::string& imageFile, const std::string& link,
                        std::function<void()> onSuccess, std::function<void()> onFailure,
                        std::function<void()> onCancel, std::function<void()> onAlways) {
    PendingCallbacks::instance().setPostClosures(std::move(onSuccess), std::move(onFailure),
                                                 std::move(onCancel), std::move(onAlways));
    // Leaves before the image is copied, so nothing is written to disk for a post that cannot go
    // out. The new closures stay registered.
    if (!hostAvailable()) {
        return;
    }
    // The host looks the image up by name, so the file has to be there before the call. A failed
    // copy does not stop the post.
    ensureShareImage(imageFile);
    callVoid(kTwitter, "Native_TwitterPost", kString3, text, imageFile, link);
}

// --- Web ---

void Native_OpenWebPage(const char* url) {
    if (url != nullptr) {
        callVoid(kWebView, "Native_OpenWebPage", kString, std::string_view(url));
    }
}

void Native_OpenWebView(const char* url) {
    if (url != nullptr) {
        callVoid(kWebView, "Native_OpenWebView", kString, std::string_view(url));
    }
}

void Native_CloseWebView() {
    callVoid(kWebView, "Native_CloseWebView", kVoid);
}
