package tarvek.ulmora.util;

import java.io.File;

/**
 * Posting to the social network. The desktop host logs the post (with whether its image exists
 * in the data folder) and answers from its worker thread with the outcome that post.outcome set
 * (success by default), followed by "always".
 */
public class TwitterUtils {
    private static volatile String outcome = "success";

    private static native void shareSuccessCallbackJni();

    private static native void shareFailureCallbackJni();

    private static native void shareCancelCallbackJni();

    private static native void shareAlwaysCallbackJni();

    /** "" when accepted, else what is wrong. */
    public static String setOutcome(String value) {
        if (!value.equals("success") && !value.equals("failure") && !value.equals("cancel")) {
            return "post.outcome takes success, failure or cancel, not \"" + value + "\"";
        }
        outcome = value;
        return "";
    }

    public static void Native_TwitterPost(String text, String imageFile, String link) {
        final String result = outcome;
        File image = (imageFile == null || imageFile.isEmpty()) ? null : HostLog.file(imageFile);
        HostLog.event("post", "share", "text", text, "image", imageFile,
                "imageExists", image != null && image.isFile(), "link", link, "result", result);
        HostClock.schedule(0, () -> {
            switch (result) {
                case "success":
                    shareSuccessCallbackJni();
                    break;
                case "failure":
                    shareFailureCallbackJni();
                    break;
                default:
                    shareCancelCallbackJni();
                    break;
            }
            shareAlwaysCallbackJni();
        });
    }
}
