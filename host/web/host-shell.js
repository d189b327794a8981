// The browser's host shell: what the desktop Java host shell does in the JVM, done in the page.
// The game's bridge calls host.method(javaClass, javaMethod)(...args) for every Native_
// operation (src/bridge/HostCallWeb), synchronously, on the page's one thread. Every answer that
// comes later (the end of an ad, an alert's button, a post's outcome) goes back through the
// game's exported callbacks from a task of its own, never from inside the call that asked.
//
// What the shell did is kept in `events` (the newest EVENT_LIMIT), for tests and tools.
import { Ads, Placeholder } from './host-ads.js';
import { showAlert } from './host-alert.js';
import { Analytics } from './host-analytics.js';
import { openWebPage } from './host-links.js';
import { Notifications } from './host-notify.js';
import { RemoteValues } from './host-remote.js';
import { share } from './host-share.js';

const EVENT_LIMIT = 200;
const MAIN = 'tarvek/ulmora/pomuta/MainActivity';
const ALERT = 'tarvek/ulmora/util/AlertUtils';
const ANALYTICS = 'tarvek/ulmora/util/AnalyticsUtils';
const NOTIFICATION = 'tarvek/ulmora/util/NotificationUtils';
const HTTP = 'tarvek/ulmora/util/HttpUtils';
const TWITTER = 'tarvek/ulmora/util/TwitterUtils';
const WEBVIEW = 'tarvek/ulmora/util/WebViewUtils';

export function createHostShell({ params, game, saveDir }) {
  const debug = params.get('debug') === '1';
  const events = [];
  const log = (kind, what, detail = {}) => {
    events.push({ kind, what, ...detail });
    if (events.length > EVENT_LIMIT) events.splice(0, events.length - EVENT_LIMIT);
    if (debug) console.log('pomuta host:', kind, what, JSON.stringify(detail));
  };

  // The exported callbacks take the JNI environment and object first; the page has neither.
  const later = (name, ...args) => setTimeout(() => {
    const fn = game()?.[`_Java_tarvek_ulmora_${name}`];
    if (typeof fn === 'function') fn(0, 0, ...args);
  }, 0);
  const callbacks = {
    adRewarded: (value) => later('pomuta_MainActivity_incentiveCallbackJni', value),
    adClosed: () => later('pomuta_MainActivity_incentiveClosedCallbackJni'),
    adFailed: () => later('pomuta_MainActivity_incentiveFailureCallbackJni'),
  };

  const remote = new RemoteValues(params, log);
  const ads = new Ads({ mode: params.get('ad'), callbacks, log });
  const banner = new Placeholder('ad-banner', 'バナー広告');
  const icons = new Placeholder('ad-icons', 'アイコン広告');
  const analytics = new Analytics({ debug });
  const notifications = new Notifications({ log });
  let wakeLock = null;

  const event = (name) => (...args) => analytics.record(name, args);
  const classes = {
    [MAIN]: {
      hostStart: (dataDir) => log('host', 'start', { dataDir }),
      hostSet: (key, value) => {
        if (key.startsWith('tuning.') && key.length > 7) {
          remote.set(key.slice(7), value);
          return '';
        }
        return `unknown host setting "${key}"`;
      },
      Native_Print: (text) => {
        if (debug) console.log('pomuta game:', text.replace(/\n$/, ''));
      },
      Native_AdRegister: () => ads.register(),
      Native_AdBannerShow: () => { banner.shown = true; },
      Native_AdBannerHide: () => { banner.shown = false; },
      Native_AdIconShow: () => { icons.shown = true; },
      Native_AdIconHide: () => { icons.shown = false; },
      Native_AdInterstitialShow: () => log('ad', 'interstitial'),
      Native_AdCanGetInsentive: () => ads.canShow(),
      Native_AdMovieIsPlaying: () => ads.isPlaying,
      // Shown from a task of its own: its overlay and its answers come after this call returns.
      Native_AdInsentiveShow: () => { setTimeout(() => ads.show(), 0); },
      Native_SleepableMode: () => {
        wakeLock?.release().catch(() => {});
        wakeLock = null;
      },
      Native_KeepScreenMode: () => {
        if (!navigator.wakeLock || wakeLock) return;
        navigator.wakeLock.request('screen').then((lock) => { wakeLock = lock; }, () => {});
      },
    },
    [ALERT]: {
      Native_AlertView: (title, message, button) => {
        log('alert', 'show', { title, message, button });
        setTimeout(() => showAlert({
          title, message, button,
          onPressed: () => {
            log('alert', 'answer', { index: 0 });
            later('util_AlertUtils_alert0CallbackJni');
          },
        }), 0);
      },
    },
    [ANALYTICS]: {
      Native_AnalyticsCustom: event('custom'),
      Native_AnalyticsTutorialBegin: event('tutorial_begin'),
      Native_AnalyticsTutorialEnded: event('tutorial_end'),
      Native_AnalyticsAppOpen: event('app_open'),
      Native_AnalyticsShareTwitter: event('share'),
      Native_AnalyticsBuyItem: event('buy_item'),
      Native_AnalyticsUnlockAchievement: event('unlock_achievement'),
      Native_AnalyticsSelectContent: event('select_content'),
    },
    [NOTIFICATION]: {
      Native_ScheduleLocalNotification: (seconds, text) => notifications.schedule(seconds, text),
      Native_UnscheduleAllLocalNotifications: () => { notifications.unscheduleAll(); },
    },
    [HTTP]: {
      Native_InitPronounce: () => true,
      Native_GetIntPronounce: (key, def) => remote.getInt(key, def),
      Native_GetDoublePronounce: (key, def) => remote.getDouble(key, def),
      Native_GetBoolPronounce: (key, def) => remote.getBool(key, def),
      Native_GetStringPronounce: (key, def) => remote.getString(key, def),
      Native_ShowPronounceLaunchAlertView: (show) => log('tuning', 'launch alert', { show }),
    },
    [TWITTER]: {
      Native_TwitterPost: (text, imageFile, link) => {
        let image = null;
        if (imageFile) {
          try {
            const bytes = game().FS.readFile(`${saveDir}/${imageFile}`);
            image = new File([bytes], imageFile, { type: 'image/png' });
          } catch {
            log('post', 'image missing', { imageFile });
          }
        }
        // Web Share wants the gesture that is still running: start now, answer later.
        share({ text, link, image, log }).then((result) => {
          later({ success: 'util_TwitterUtils_shareSuccessCallbackJni',
            cancel: 'util_TwitterUtils_shareCancelCallbackJni' }[result] ?? 'util_TwitterUtils_shareFailureCallbackJni');
          later('util_TwitterUtils_shareAlwaysCallbackJni');
        });
      },
    },
    [WEBVIEW]: {
      Native_OpenWebPage: (url) => { openWebPage(url, log); },
      // The page has no web view over the game: the address opens in a tab of its own.
      Native_OpenWebView: (url) => { openWebPage(url, log); },
      Native_CloseWebView: () => {},
    },
  };

  return {
    method: (cls, name) => classes[cls]?.[name],
    events,
    remote,
    ads,
    analytics,
    notifications,
    get bannerShown() { return banner.shown; },
    get iconsShown() { return icons.shown; },
  };
}
