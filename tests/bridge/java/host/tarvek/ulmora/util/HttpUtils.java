package tarvek.ulmora.util;

import tarvek.ulmora.testhost.TestHost;

/** Test host: records every call; answers what the test set, else the caller's default. */
public class HttpUtils {
    private static final String C = "tarvek/ulmora/util/HttpUtils";

    public static boolean Native_InitPronounce() {
        TestHost.record(C, "Native_InitPronounce", "()Z");
        return true;
    }

    public static int Native_GetIntPronounce(String key, int def) {
        TestHost.record(C, "Native_GetIntPronounce", "(Ljava/lang/String;I)I", key, def);
        String a = TestHost.answerFor("Native_GetIntPronounce");
        return a == null ? def : Integer.parseInt(a);
    }

    public static double Native_GetDoublePronounce(String key, double def) {
        TestHost.record(C, "Native_GetDoublePronounce", "(Ljava/lang/String;D)D", key, def);
        String a = TestHost.answerFor("Native_GetDoublePronounce");
        return a == null ? def : Double.parseDouble(a);
    }

    public static boolean Native_GetBoolPronounce(String key, boolean def) {
        TestHost.record(C, "Native_GetBoolPronounce", "(Ljava/lang/String;Z)Z", key, def);
        String a = TestHost.answerFor("Native_GetBoolPronounce");
        return a == null ? def : Boolean.parseBoolean(a);
    }

    /** Answers the set value; "=key" echoes the key back. */
    public static String Native_GetStringPronounce(String key, String def) {
        TestHost.record(C, "Native_GetStringPronounce",
                "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", key, def);
        if (TestHost.answersNull("Native_GetStringPronounce")) {
            return null;
        }
        String a = TestHost.answerFor("Native_GetStringPronounce");
        if (a == null) {
            return def;
        }
        return a.equals("=key") ? key : TestHost.fresh(a);
    }

    public static void Native_ShowPronounceLaunchAlertView(boolean show) {
        TestHost.record(C, "Native_ShowPronounceLaunchAlertView", "(Z)V", show);
    }
}
