#pragma once
// The game's calls into its host app shell (Java), the polling of the host's answers and the
// remote tuning values. Every Native_ function calls one static method of a host class through
// JNI; with no JVM in the process, or with the class or method missing, it does nothing and
// returns its neutral result (false, or the caller's default for the remote values). Nothing here
// throws.
//
// Threads: main thread only. Closures handed to the ad, alert and post operations are stored
// here and run later, on the main thread, from Native_CheckPollingAll(); each runs at most once.
// A new request of the same group replaces the group's earlier closures without running them.

#include <functional>
#include <string>

// --- Polling of the host's answers (once per frame, before the frame's work) ---

/// Native_CheckSNSCallback(), then Native_CheckAlertViewCallback(), then Native_CheckAdCallback().
void Native_CheckPollingAll();
/// Post group: success, failure, cancel, always, in this order.
void Native_CheckSNSCallback();
/// Alert group: single-button pressed, then indexed button pressed.
void Native_CheckAlertViewCallback();
/// Video-ad group: rewarded (with the reward value), closed, failed, in this order.
void Native_CheckAdCallback();

/// One line in the host's log.
void Native_Print(const std::string& text);

// --- Remote tuning values (host class HttpUtils) ---

/// Starts the host's fetch of the remote values.
void Native_InitPronounce();
/// The host's value for the key, or `def` while it has none or cannot be reached.
int Native_GetIntPronounce(const std::string& key, int def);
double Native_GetDoublePronounce(const std::string& key, double def);
bool Native_GetBoolPronounce(const std::string& key, bool def);
/// As above; a host that answers null gives the empty string.
std::string Native_GetStringPronounce(const std::string& key, const std::string& def);
/// The same values for the per-frame rules, asked of the host once per frame at most: a key's
/// first read after Native_CheckPollingAll() (the start of a frame) asks, later reads answer
/// the same. A new fetch (Native_InitPronounce) or a value set through the desktop host shell
/// (hostSet) is read afresh at once. The program hands these to the rules (game/RemoteValues.h).
int Native_GetFrameIntPronounce(const char* key, int def);
double Native_GetFrameDoublePronounce(const char* key, double def);
/// Forgets what the per-frame getters hold.
void Native_ForgetFramePronounce();
void Native_ShowPronounceLaunchAlertView(bool show);

// --- Ads and screen modes (host class MainActivity) ---

void Native_AdRegister();
void Native_AdBannerShow();
void Native_AdBannerHide();
void Native_AdIconShow();
void Native_AdIconHide();
void Native_AdInterstitialShow();
/// Whether a rewarded video is ready to be shown.
bool Native_AdCanGetInsentive();
/// Whether a video ad is playing right now.
bool Native_AdMovieIsPlaying();
/// Stores the three closures (replacing earlier ones; empty ones are allowed), then asks the host
/// to play a rewarded video. `onRewarded` receives the host's reward value.
void Native_AdInsentiveShow(std::function<void(int)> onRewarded, std::function<void()> onClosed,
                            std::function<void()> onFailed);
void Native_SleepableMode();
void Native_KeepScreenMode();

// --- Alert (host class AlertUtils) ---

/// Shows a one-button alert; once the host has taken it, `onPressed` waits for the answer (and
/// any earlier alert's closure is dropped).
void Native_AlertView(const std::string& title, const std::string& message, const std::string& button,
                      std::function<void()> onPressed);

// --- Analytics (host class AnalyticsUtils) ---

void Native_AnalyticsCustom(const std::string& a, const std::string& b, const std::string& c);
void Native_AnalyticsTutorialBegin();
void Native_AnalyticsTutorialEnded();
void Native_AnalyticsAppOpen();
void Native_AnalyticsShareTwitter(const std::string& where);
void Native_AnalyticsBuyItem(const std::string& item);
void Native_AnalyticsUnlockAchievement(const std::string& name);
void Native_AnalyticsSelectContent(const std::string& type);
void Native_AnalyticsSelectContent(const std::string& type, const std::string& id);
void Native_AnalyticsSelectContent(const std::string& type, int id);

// --- Local notifications (host class NotificationUtils) ---

/// Nothing to register on this platform.
void Native_RegisterLocalNotification();
/// A notification `seconds` from now with the text (UTF-8; null is taken as empty).
void Native_ScheduleLocalNotification(int seconds, const char* text);
void Native_UnscheduleAllLocalNotifications();

// --- Posting (host class TwitterUtils) ---

/// Stores the four closures (replacing earlier ones), then hands the post to the host.
/// `imageFile` names a file in the writable directory; when it is not there yet, the bundled
/// resource of that name is copied there first, so the host always gets an image that exists.
void Native_TwitterPost(const std::string& text, const std::string& imageFile, const std::string& link,
                        std::function<void()> onSuccess, std::function<void()> onFailure = {},
                        std::function<void()> onCancel = {}, std::function<void()> onAlways = {});

// --- Web pages and the in-app web view (host class WebViewUtils) ---

/// Opens the address outside the game (null is ignored).
void Native_OpenWebPage(const char* url);
/// Opens the address in a web view over the game (null is ignored).
void Native_OpenWebView(const char* url);
void Native_CloseWebView();
