package tarvek.ulmora.util;

import tarvek.ulmora.testhost.TestHost;

/** Test host: records every call. */
public class NotificationUtils {
    public static void Native_ScheduleLocalNotification(int seconds, String text) {
        TestHost.record("tarvek/ulmora/util/NotificationUtils", "Native_ScheduleLocalNotification",
                "(ILjava/lang/String;)V", seconds, text);
    }

    public static void Native_UnscheduleAllLocalNotifications() {
        TestHost.record("tarvek/ulmora/util/NotificationUtils", "Native_UnscheduleAllLocalNotifications", "()V");
    }
}
