package tarvek.ulmora.util;

import java.util.Arrays;

/** Analytics events; the desktop host writes each one to the host log. */
public class AnalyticsUtils {
    private static void log(String event, Object... args) {
        HostLog.event("analytics", event, "args", Arrays.asList(args));
    }

    public static void Native_AnalyticsCustom(String a, String b, String c) {
        log("custom", a, b, c);
    }

    public static void Native_AnalyticsTutorialBegin() {
        log("tutorialBegin");
    }

    public static void Native_AnalyticsTutorialEnded() {
        log("tutorialEnded");
    }

    public static void Native_AnalyticsAppOpen() {
        log("appOpen");
    }

    public static void Native_AnalyticsShareTwitter(String where) {
        log("shareTwitter", where);
    }

    public static void Native_AnalyticsBuyItem(String item) {
        log("buyItem", item);
    }

    public static void Native_AnalyticsUnlockAchievement(String name) {
        log("unlockAchievement", name);
    }

    public static void Native_AnalyticsSelectContent(String type) {
        log("selectContent", type);
    }

    public static void Native_AnalyticsSelectContent(String type, String id) {
        log("selectContent", type, id);
    }

    public static void Native_AnalyticsSelectContent(String type, int id) {
        log("selectContent", type, id);
    }
}
