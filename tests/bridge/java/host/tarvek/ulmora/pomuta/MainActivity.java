package tarvek.ulmora.pomuta;

import tarvek.ulmora.testhost.TestHost;

/** Test host: records every call. */
public class MainActivity {
    private static final String C = "tarvek/ulmora/pomuta/MainActivity";

    public static native void incentiveCallbackJni(int value);

    public static native void incentiveClosedCallbackJni();

    public static native void incentiveFailureCallbackJni();

    public static void Native_Print(String text) { TestHost.record(C, "Native_Print", "(Ljava/lang/String;)V", text); }

    public static void Native_AdRegister() { TestHost.record(C, "Native_AdRegister", "()V"); }

    public static void Native_AdBannerShow() { TestHost.record(C, "Native_AdBannerShow", "()V"); }

    public static void Native_AdBannerHide() { TestHost.record(C, "Native_AdBannerHide", "()V"); }

    public static void Native_AdIconShow() { TestHost.record(C, "Native_AdIconShow", "()V"); }

    public static void Native_AdIconHide() { TestHost.record(C, "Native_AdIconHide", "()V"); }

    public static void Native_AdInterstitialShow() { TestHost.record(C, "Native_AdInterstitialShow", "()V"); }

    public static boolean Native_AdCanGetInsentive() {
        TestHost.record(C, "Native_AdCanGetInsentive", "()Z");
        return TestHost.answerFor("Native_AdCanGetInsentive") != null
                && Boolean.parseBoolean(TestHost.answerFor("Native_AdCanGetInsentive"));
    }

    public static boolean Native_AdMovieIsPlaying() {
        TestHost.record(C, "Native_AdMovieIsPlaying", "()Z");
        return TestHost.answerFor("Native_AdMovieIsPlaying") != null
                && Boolean.parseBoolean(TestHost.answerFor("Native_AdMovieIsPlaying"));
    }

    public static void Native_AdInsentiveShow() { TestHost.record(C, "Native_AdInsentiveShow", "()V"); }

    public static void Native_SleepableMode() { TestHost.record(C, "Native_SleepableMode", "()V"); }

    public static void Native_KeepScreenMode() { TestHost.record(C, "Native_KeepScreenMode", "()V"); }
}
