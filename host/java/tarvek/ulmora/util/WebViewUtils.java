package tarvek.ulmora.util;

import java.net.URI;
import java.net.URISyntaxException;

/**
 * Web pages. The desktop has no in-app web view, so both kinds open in the system browser. Only
 * absolute http and https addresses are opened, and the browser is started directly with the
 * address as its one argument (never through a shell). Scripted runs only log the request.
 */
public class WebViewUtils {
    private static boolean viewOpen;

    /** Null when the address may be opened, else why not. */
    static String refusal(String url) {
        if (url == null || url.isEmpty()) {
            return "empty address";
        }
        for (int i = 0; i < url.length(); i++) {
            char c = url.charAt(i);
            if (c <= 0x20 || c == 0x7f) {
                return "control character or space in the address";
            }
        }
        try {
            URI uri = new URI(url);
            String scheme = uri.getScheme();
            if (scheme == null
                    || !(scheme.equalsIgnoreCase("http") || scheme.equalsIgnoreCase("https"))) {
                return "not an http or https address";
            }
            if (uri.getHost() == null || uri.getHost().isEmpty()) {
                return "no host in the address";
            }
        } catch (URISyntaxException e) {
            return "malformed address";
        }
        return null;
    }

    private static void open(String event, String url) {
        String why = refusal(url);
        boolean opening = why == null && !HostLog.isScripted();
        HostLog.event("web", event, "url", url, "opened", opening,
                "reason", why != null ? why : (opening ? null : "scripted run"));
        if (!opening) {
            return;
        }
        HostClock.schedule(0, () -> {
            try {
                new ProcessBuilder("xdg-open", url)
                        .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                        .redirectError(ProcessBuilder.Redirect.DISCARD)
                        .start();
            } catch (Exception e) {
                HostLog.error("cannot start the browser", e);
            }
        });
    }

    public static void Native_OpenWebPage(String url) {
        open("openPage", url);
    }

    public static synchronized void Native_OpenWebView(String url) {
        viewOpen = true;
        open("openView", url);
    }

    public static synchronized void Native_CloseWebView() {
        if (viewOpen) {
            viewOpen = false;
            HostLog.event("web", "closeView");
        }
    }
}
