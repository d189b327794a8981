package tarvek.ulmora.util;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.util.List;

/**
 * The desktop host's record of what the game asked of it: one JSON object per line in
 * DATA_DIR/host-log.jsonl, each with the host time "t" (milliseconds, see {@link HostClock}),
 * a "kind" (analytics, notification, post, web, alert, ad, screen, tuning, print) and an "event".
 * Lines are flushed as they are written, so a crash loses none. Any thread.
 */
public final class HostLog {
    private static String dataDir = System.getProperty("pomuta.dataDir", ".");
    private static boolean scripted = Boolean.getBoolean("pomuta.scripted");
    private static OutputStream out;
    private static boolean failed;

    private HostLog() {}

    /** Where the host keeps its files; called once when the host starts. */
    public static synchronized void configure(String dir, boolean isScripted) {
        dataDir = (dir == null || dir.isEmpty()) ? "." : dir;
        scripted = isScripted;
        close();
        failed = false;
    }

    public static synchronized String dataDir() {
        return dataDir;
    }

    public static synchronized boolean isScripted() {
        return scripted;
    }

    public static synchronized File file(String name) {
        return new File(dataDir, name);
    }

    private static void close() {
        if (out != null) {
            try {
                out.close();
            } catch (IOException ignored) {
                // nothing left to save
            }
            out = null;
        }
    }

    /** Writes {"t":..,"kind":kind,"event":event, then the name/value pairs}. */
    public static void event(String kind, String event, Object... pairs) {
        StringBuilder sb = new StringBuilder(128);
        sb.append("{\"t\":").append(HostClock.now());
        sb.append(",\"kind\":");
        quote(sb, kind);
        sb.append(",\"event\":");
        quote(sb, event);
        for (int i = 0; i + 1 < pairs.length; i += 2) {
            sb.append(',');
            quote(sb, String.valueOf(pairs[i]));
            sb.append(':');
            value(sb, pairs[i + 1]);
        }
        sb.append("}\n");
        write(sb.toString());
    }

    public static void error(String what, Throwable t) {
        System.err.println("[host] " + what + ": " + t);
        event("host", "error", "what", what, "detail", String.valueOf(t));
    }

    private static synchronized void write(String line) {
        if (failed) {
            return;
        }
        try {
            if (out == null) {
                File dir = new File(dataDir);
                if (!dir.isDirectory() && !dir.mkdirs()) {
                    throw new IOException("cannot create " + dir);
                }
                out = new FileOutputStream(new File(dir, "host-log.jsonl"), true);
            }
            out.write(line.getBytes(StandardCharsets.UTF_8));
            out.flush();
        } catch (IOException e) {
            failed = true;
            System.err.println("[host] cannot write the host log in " + dataDir + ": " + e);
        }
    }

    private static void value(StringBuilder sb, Object v) {
        if (v == null) {
            sb.append("null");
        } else if (v instanceof Boolean || v instanceof Integer || v instanceof Long) {
            sb.append(v);
        } else if (v instanceof Double) {
            double d = (Double) v;
            if (Double.isFinite(d)) {
                sb.append(d);
            } else {
                sb.append("null");
            }
        } else if (v instanceof List) {
            sb.append('[');
            boolean first = true;
            for (Object o : (List<?>) v) {
                if (!first) {
                    sb.append(',');
                }
                first = false;
                value(sb, o);
            }
            sb.append(']');
        } else {
            quote(sb, v.toString());
        }
    }

    /** JSON string; an unpaired surrogate is kept as its escape, so the line stays valid UTF-8. */
    static void quote(StringBuilder sb, String s) {
        sb.append('"');
        int n = s.length();
        for (int i = 0; i < n; i++) {
            char c = s.charAt(i);
            switch (c) {
                case '"':
                    sb.append("\\\"");
                    break;
                case '\\':
                    sb.append("\\\\");
                    break;
                case '\n':
                    sb.append("\\n");
                    break;
                case '\r':
                    sb.append("\\r");
                    break;
                case '\t':
                    sb.append("\\t");
                    break;
                default:
                    if (c < 0x20) {
                        sb.append(String.format("\\u%04x", (int) c));
                    } else if (Character.isHighSurrogate(c) && i + 1 < n
                            && Character.isLowSurrogate(s.charAt(i + 1))) {
                        sb.append(c).append(s.charAt(++i));
                    } else if (Character.isSurrogate(c)) {
                        sb.append(String.format("\\u%04x", (int) c));
                    } else {
                        sb.append(c);
                    }
            }
        }
        sb.append('"');
    }
}
