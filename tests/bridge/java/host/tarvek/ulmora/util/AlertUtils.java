package tarvek.ulmora.util;

import tarvek.ulmora.testhost.TestHost;

/** Test host: records every call. */
public class AlertUtils {
    public static native void alert0CallbackJni();

    public static native void alertCallbackJni(int index);

    public static void Native_AlertView(String title, String message, String button) {
        TestHost.record("tarvek/ulmora/util/AlertUtils", "Native_AlertView",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", title, message, button);
    }
}
