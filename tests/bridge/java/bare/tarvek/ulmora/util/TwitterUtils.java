package tarvek.ulmora.util;

/** Test host whose class exists but has none of the host methods. */
public class TwitterUtils {
    public static void unrelated() {}
}
