package tarvek.ulmora.util;

import tarvek.ulmora.testhost.TestHost;

/** Test host: records every call. */
public class AnalyticsUtils {
    private static final String C = "tarvek/ulmora/util/AnalyticsUtils";
    private static final String S = "(Ljava/lang/String;)V";

    public static void Native_AnalyticsCustom(String a, String b, String c) {
        TestHost.record(C, "Native_AnalyticsCustom", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a, b, c);
    }

    public static void Native_AnalyticsTutorialBegin() { TestHost.record(C, "Native_AnalyticsTutorialBegin", "()V"); }

    public static void Native_AnalyticsTutorialEnded() { TestHost.record(C, "Native_AnalyticsTutorialEnded", "()V"); }

    public static void Native_AnalyticsAppOpen() { TestHost.record(C, "Native_AnalyticsAppOpen", "()V"); }

    public static void Native_AnalyticsShareTwitter(String where) { TestHost.record(C, "Native_AnalyticsShareTwitter", S, where); }

    public static void Native_AnalyticsBuyItem(String item) { TestHost.record(C, "Native_AnalyticsBuyItem", S, item); }

    public static void Native_AnalyticsUnlockAchievement(String name) {
        TestHost.record(C, "Native_AnalyticsUnlockAchievement", S, name);
    }

    public static void Native_AnalyticsSelectContent(String type) { TestHost.record(C, "Native_AnalyticsSelectContent", S, type); }

    public static void Native_AnalyticsSelectContent(String type, String id) {
        TestHost.record(C, "Native_AnalyticsSelectContent", "(Ljava/lang/String;Ljava/lang/String;)V", type, id);
    }

    public static void Native_AnalyticsSelectContent(String type, int id) {
        TestHost.record(C, "Native_AnalyticsSelectContent", "(Ljava/lang/String;I)V", type, id);
    }
}
