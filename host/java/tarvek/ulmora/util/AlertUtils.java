package tarvek.ulmora.util;

import java.awt.GraphicsEnvironment;
import javax.swing.JOptionPane;

/**
 * The native alert. With a display the desktop host shows a small window and answers when it is
 * closed; in scripted runs, or with no display, it answers by itself from its worker thread with
 * the button that alert.answer names (0 by default; "none" leaves alerts unanswered).
 */
public class AlertUtils {
    private static volatile Integer answer = 0;

    private static native void alert0CallbackJni();

    private static native void alertCallbackJni(int index);

    /** "" when accepted, else what is wrong. */
    public static String setAnswer(String value) {
        if (value.equals("none")) {
            answer = null;
            return "";
        }
        try {
            int n = Integer.parseInt(value);
            if (n < 0) {
                return "alert.answer takes a button index of 0 or more, or none";
            }
            answer = n;
            return "";
        } catch (NumberFormatException e) {
            return "alert.answer takes a button index or none, not \"" + value + "\"";
        }
    }

    public static void Native_AlertView(String title, String message, String button) {
        HostLog.event("alert", "show", "title", title, "message", message, "button", button);
        if (!HostLog.isScripted() && showWindow(title, message, button)) {
            return;
        }
        if (answer == null) {
            return;
        }
        // A one-button alert is answered by pressing that button, whatever index is set.
        HostClock.schedule(0, AlertUtils::pressed);
    }

    private static void pressed() {
        HostLog.event("alert", "answer", "button", 0);
        alert0CallbackJni();
    }

    private static boolean showWindow(String title, String message, String button) {
        try {
            if (GraphicsEnvironment.isHeadless()) {
                return false;
            }
            Thread t = new Thread(() -> {
                try {
                    Object[] options = {button == null || button.isEmpty() ? "OK" : button};
                    JOptionPane.showOptionDialog(null, message, title, JOptionPane.DEFAULT_OPTION,
                            JOptionPane.PLAIN_MESSAGE, null, options, options[0]);
                } catch (Throwable e) {
                    HostLog.error("cannot show the alert window", e);
                }
                pressed();
            }, "pomuta-alert");
            t.setDaemon(true);
            t.start();
            return true;
        } catch (Throwable e) {
            // A JDK without the desktop toolkit: answer like a scripted run.
            return false;
        }
    }
}
