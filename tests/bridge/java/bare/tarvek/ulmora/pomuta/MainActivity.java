package tarvek.ulmora.pomuta;

/** Test host whose class exists but has none of the host methods. */
public class MainActivity {
    public static void unrelated() {}
}
