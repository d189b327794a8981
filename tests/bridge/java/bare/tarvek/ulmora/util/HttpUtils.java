package tarvek.ulmora.util;

/** Test host whose class exists but has none of the host methods. */
public class HttpUtils {
    public static void unrelated() {}
}
