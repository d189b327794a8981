package tarvek.ulmora.util;

import java.io.File;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.util.Map;
import java.util.Properties;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * Remote tuning values. The desktop host reads them from DATA_DIR/tuning.properties (UTF-8,
 * the usual key=value format) and, outside scripted runs, picks up changes to that file within a
 * second. Values set with "host set tuning.KEY VALUE" win over the file. A key that is absent,
 * or whose value does not parse as the asked type, answers the caller's default; a bad value is
 * reported once in the host log.
 */
public class HttpUtils {
    private static final long RECHECK_NANOS = 1_000_000_000L;
    private static final Map<String, String> OVERRIDES = new ConcurrentHashMap<>();
    private static final Set<String> REPORTED = ConcurrentHashMap.newKeySet();
    private static volatile Map<String, String> fileValues = new ConcurrentHashMap<>();
    private static volatile long lastCheck = System.nanoTime();
    private static long fileStamp = -1;

    public static void setOverride(String key, String value) {
        OVERRIDES.put(key, value);
        HostLog.event("tuning", "set", "key", key, "value", value);
    }

    private static synchronized void reload(boolean always) {
        File f = HostLog.file("tuning.properties");
        long stamp = f.isFile() ? f.lastModified() ^ f.length() : -1;
        if (!always && stamp == fileStamp) {
            return;
        }
        fileStamp = stamp;
        Map<String, String> values = new ConcurrentHashMap<>();
        if (stamp != -1) {
            Properties props = new Properties();
            try (Reader in = new InputStreamReader(new FileInputStream(f), StandardCharsets.UTF_8)) {
                props.load(in);
            } catch (IOException | IllegalArgumentException e) {
                HostLog.event("tuning", "error", "file", f.getPath(), "detail", e.toString());
                return;  // keeps the values read before
            }
            for (String name : props.stringPropertyNames()) {
                values.put(name, props.getProperty(name));
            }
        }
        fileValues = values;
        REPORTED.clear();
        HostLog.event("tuning", "load", "keys", values.size());
    }

    private static String lookup(String key) {
        if (key == null) {
            return null;
        }
        String v = OVERRIDES.get(key);
        if (v != null) {
            return v;
        }
        if (!HostLog.isScripted()) {
            long now = System.nanoTime();
            if (now - lastCheck > RECHECK_NANOS) {
                lastCheck = now;
                reload(false);
            }
        }
        return fileValues.get(key);
    }

    private static void badValue(String key, String value, String type) {
        if (REPORTED.add(key + "\u0000" + value)) {
            HostLog.event("tuning", "badValue", "key", key, "value", value, "type", type);
        }
    }

    public static boolean Native_InitPronounce() {
        reload(true);
        return true;
    }

    public static int Native_GetIntPronounce(String key, int def) {
        String v = lookup(key);
        if (v == null) {
            return def;
        }
        try {
            return Integer.parseInt(v.trim());
        } catch (NumberFormatException e) {
            badValue(key, v, "int");
            return def;
        }
    }

    public static double Native_GetDoublePronounce(String key, double def) {
        String v = lookup(key);
        if (v == null) {
            return def;
        }
        try {
            double d = Double.parseDouble(v.trim());
            if (Double.isFinite(d)) {
                return d;
            }
        } catch (NumberFormatException e) {
            // reported below
        }
        badValue(key, v, "double");
        return def;
    }

    public static boolean Native_GetBoolPronounce(String key, boolean def) {
        String v = lookup(key);
        if (v == null) {
            return def;
        }
        String t = v.trim().toLowerCase(java.util.Locale.ROOT);
        if (t.equals("true") || t.equals("1")) {
            return true;
        }
        if (t.equals("false") || t.equals("0")) {
            return false;
        }
        badValue(key, v, "bool");
        return def;
    }

    public static String Native_GetStringPronounce(String key, String def) {
        String v = lookup(key);
        return v != null ? v : def;
    }

    /** The desktop server sends no launch alert; the request is only recorded. */
    public static void Native_ShowPronounceLaunchAlertView(boolean show) {
        HostLog.event("tuning", "launchAlert", "argument", show);
    }
}
