package tarvek.ulmora.util;

import tarvek.ulmora.testhost.TestHost;

/** Test host: records every call. */
public class WebViewUtils {
    private static final String C = "tarvek/ulmora/util/WebViewUtils";

    public static void Native_OpenWebPage(String url) { TestHost.record(C, "Native_OpenWebPage", "(Ljava/lang/String;)V", url); }

    public static void Native_OpenWebView(String url) { TestHost.record(C, "Native_OpenWebView", "(Ljava/lang/String;)V", url); }

    public static void Native_CloseWebView() { TestHost.record(C, "Native_CloseWebView", "()V"); }
}
