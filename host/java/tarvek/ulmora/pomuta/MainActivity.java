package tarvek.ulmora.pomuta;

import tarvek.ulmora.util.AlertUtils;
import tarvek.ulmora.util.HostClock;
import tarvek.ulmora.util.HostLog;
import tarvek.ulmora.util.HttpUtils;
import tarvek.ulmora.util.TwitterUtils;

/**
 * The desktop host shell's activity: ads, screen modes and the log, plus the desktop-only
 * controls that the program and its script driver use (hostStart, hostSet, hostAdvanceClock).
 *
 * <p>Video ads are simulated: one is ready {@link #AD_LOAD_MS} after registering and after each
 * shown ad; showing it "plays" for {@link #AD_WATCH_MS}, then the host reports, from its worker
 * thread, the reward and the close (or only the close, or a failure, as ad.outcome says). The
 * playing flag is down before the callbacks go out, so a game resumed by them sees no ad
 * playing.
 */
public class MainActivity {
    public static final long AD_LOAD_MS = 3000;
    public static final long AD_WATCH_MS = 3000;
    public static final int AD_REWARD = 1;

    private static final Object AD = new Object();
    private static boolean adRegistered;
    private static boolean adPlaying;
    private static long adReadyAt;
    private static Boolean adForcedReady;
    private static String adOutcome = "rewarded";
    private static boolean bannerVisible;
    private static boolean iconVisible;

    private static native void incentiveCallbackJni(int value);

    private static native void incentiveClosedCallbackJni();

    private static native void incentiveFailureCallbackJni();

    // --- desktop controls ---

    /** Called once by the program after the JVM started. */
    public static void hostStart(String dataDir, boolean scripted) {
        HostLog.configure(dataDir, scripted);
        HostClock.configure(scripted);
        HostLog.event("host", "start", "scripted", scripted);
    }

    /** The script's "host set KEY VALUE"; answers "" when done, else what is wrong. */
    public static String hostSet(String key, String value) {
        String v = value == null ? "" : value.trim();
        if (key.startsWith("tuning.") && key.length() > "tuning.".length()) {
            HttpUtils.setOverride(key.substring("tuning.".length()), value == null ? "" : value);
            return "";
        }
        switch (key) {
            case "ad.ready":
                synchronized (AD) {
                    if (v.equals("true")) {
                        adForcedReady = Boolean.TRUE;
                    } else if (v.equals("false")) {
                        adForcedReady = Boolean.FALSE;
                    } else if (v.equals("auto")) {
                        adForcedReady = null;
                    } else {
                        return "ad.ready takes true, false or auto, not \"" + v + "\"";
                    }
                }
                return "";
            case "ad.outcome":
                if (!v.equals("rewarded") && !v.equals("closed") && !v.equals("failed")) {
                    return "ad.outcome takes rewarded, closed or failed, not \"" + v + "\"";
                }
                synchronized (AD) {
                    adOutcome = v;
                }
                return "";
            case "post.outcome":
                return TwitterUtils.setOutcome(v);
            case "alert.answer":
                return AlertUtils.setAnswer(v);
            default:
                return "unknown host setting \"" + key + "\" (ad.ready, ad.outcome, post.outcome,"
                        + " alert.answer, tuning.KEY)";
        }
    }

    /** Scripted runs: the host's clock follows the game's simulated time. */
    public static void hostAdvanceClock(double millis) {
        HostClock.advanceTo((long) millis);
    }

    // --- host contract ---

    public static void Native_Print(String text) {
        HostLog.event("print", "line", "text", text);
    }

    public static void Native_AdRegister() {
        synchronized (AD) {
            if (adRegistered) {
                return;
            }
            adRegistered = true;
            adReadyAt = HostClock.now() + AD_LOAD_MS;
        }
        HostLog.event("ad", "register");
    }

    public static void Native_AdBannerShow() {
        setBanner(true);
    }

    public static void Native_AdBannerHide() {
        setBanner(false);
    }

    public static void Native_AdIconShow() {
        setIcon(true);
    }

    public static void Native_AdIconHide() {
        setIcon(false);
    }

    private static void setBanner(boolean visible) {
        synchronized (AD) {
            if (bannerVisible == visible) {
                return;
            }
            bannerVisible = visible;
        }
        HostLog.event("ad", "banner", "visible", visible);
    }

    private static void setIcon(boolean visible) {
        synchronized (AD) {
            if (iconVisible == visible) {
                return;
            }
            iconVisible = visible;
        }
        HostLog.event("ad", "icon", "visible", visible);
    }

    public static void Native_AdInterstitialShow() {
        HostLog.event("ad", "interstitial");
    }

    public static boolean Native_AdCanGetInsentive() {
        synchronized (AD) {
            return adReadyLocked();
        }
    }

    private static boolean adReadyLocked() {
        if (adPlaying) {
            return false;
        }
        if (adForcedReady != null) {
            return adForcedReady;
        }
        return adRegistered && HostClock.now() >= adReadyAt;
    }

    public static boolean Native_AdMovieIsPlaying() {
        synchronized (AD) {
            return adPlaying;
        }
    }

    public static void Native_AdInsentiveShow() {
        final String outcome;
        synchronized (AD) {
            if (!adReadyLocked()) {
                outcome = null;
            } else {
                adPlaying = true;
                outcome = adOutcome;
            }
        }
        if (outcome == null) {
            HostLog.event("ad", "video", "result", "not ready");
            HostClock.schedule(0, MainActivity::reportFailure);
            return;
        }
        HostLog.event("ad", "video", "result", "playing");
        HostClock.schedule(AD_WATCH_MS, () -> finishVideo(outcome));
    }

    private static void finishVideo(String outcome) {
        synchronized (AD) {
            adPlaying = false;
            adReadyAt = HostClock.now() + AD_LOAD_MS;
        }
        HostLog.event("ad", "video", "result", outcome);
        switch (outcome) {
            case "rewarded":
                incentiveCallbackJni(AD_REWARD);
                incentiveClosedCallbackJni();
                break;
            case "closed":
                incentiveClosedCallbackJni();
                break;
            default:
                incentiveFailureCallbackJni();
                break;
        }
    }

    private static void reportFailure() {
        incentiveFailureCallbackJni();
    }

    public static void Native_SleepableMode() {
        HostLog.event("screen", "sleepable");
    }

    public static void Native_KeepScreenMode() {
        HostLog.event("screen", "keepOn");
    }
}
