package tarvek.ulmora.util;

import tarvek.ulmora.testhost.TestHost;

/** Test host: records every call. */
public class TwitterUtils {
    public static native void shareSuccessCallbackJni();

    public static native void shareFailureCallbackJni();

    public static native void shareCancelCallbackJni();

    public static native void shareAlwaysCallbackJni();

    public static void Native_TwitterPost(String text, String imageFile, String link) {
        TestHost.record("tarvek/ulmora/util/TwitterUtils", "Native_TwitterPost",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", text, imageFile, link);
    }
}
