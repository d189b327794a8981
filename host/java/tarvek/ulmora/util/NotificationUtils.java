package tarvek.ulmora.util;

/**
 * Local notifications. A desktop has no notification tray that outlives the program, so the host
 * records each request in the host log, where a tester (or a test) reads what would have fired.
 */
public class NotificationUtils {
    public static void Native_ScheduleLocalNotification(int seconds, String text) {
        HostLog.event("notification", "schedule", "seconds", seconds, "text", text);
    }

    public static void Native_UnscheduleAllLocalNotifications() {
        HostLog.event("notification", "unscheduleAll");
    }
}
