package tarvek.ulmora.testhost;

import java.lang.ref.WeakReference;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.CountDownLatch;
import tarvek.ulmora.pomuta.MainActivity;
import tarvek.ulmora.util.AlertUtils;
import tarvek.ulmora.util.TwitterUtils;

/**
 * The recorder behind the test host classes: every host method reports here with its class,
 * name, signature and arguments; tests tell it what to answer, which methods throw, and make it
 * fire the native callbacks from threads of its own.
 */
public final class TestHost {
    // Kept as text only: holding the argument objects would keep alive what the bridge passed.
    private static final class Call {
        final String text;
        final String[] units;

        Call(String name, Object[] args) {
            StringBuilder sb = new StringBuilder(name);
            units = new String[args.length];
            for (int i = 0; i < args.length; i++) {
                sb.append('|').append(args[i]);
                if (args[i] instanceof String) {
                    units[i] = unitsOf((String) args[i]);
                    track(args[i]);
                }
            }
            text = sb.toString();
        }
    }

    private static String unitsOf(String s) {
        StringBuilder sb = new StringBuilder();
        for (int k = 0; k < s.length(); k++) {
            if (k > 0) {
                sb.append(' ');
            }
            sb.append(String.format("%04x", (int) s.charAt(k)));
        }
        return sb.toString();
    }

    private static final List<WeakReference<Object>> TRACKED = new ArrayList<>();

    /** Watches a string that crossed the bridge, to tell later whether anything still holds it. */
    public static synchronized void track(Object o) {
        TRACKED.add(new WeakReference<>(o));
    }

    /** A fresh answer string, watched like the arguments. */
    public static String fresh(String s) {
        String copy = new String(s.toCharArray());
        track(copy);
        return copy;
    }

    /**
     * After a full collection, how many watched strings are still reachable: a local reference
     * that native code forgot to delete keeps its object alive.
     */
    public static int liveTracked() {
        for (int i = 0; i < 3; i++) {
            System.gc();
        }
        synchronized (TestHost.class) {
            int live = 0;
            for (WeakReference<Object> r : TRACKED) {
                if (r.get() != null) {
                    live++;
                }
            }
            return live;
        }
    }

    public static synchronized int trackedCount() {
        return TRACKED.size();
    }

    private static final List<Call> CALLS = new ArrayList<>();
    private static final Map<String, String> ANSWERS = new HashMap<>();
    private static final Set<String> NULL_ANSWERS = new HashSet<>();
    private static final Set<String> THROWING = new HashSet<>();
    private static final List<Thread> FIRING = new ArrayList<>();

    private TestHost() {}

    /** Records a call; throws when the test asked this method to throw. */
    public static synchronized void record(String cls, String method, String sig, Object... args) {
        CALLS.add(new Call(cls + "." + method + sig, args));
        if (THROWING.contains(method)) {
            throw new IllegalStateException("test host throws in " + method);
        }
    }

    public static synchronized void reset() {
        CALLS.clear();
        TRACKED.clear();
        ANSWERS.clear();
        NULL_ANSWERS.clear();
        THROWING.clear();
    }

    public static synchronized int callCount() {
        return CALLS.size();
    }

    /** "class.method signature|arg|arg..." */
    public static synchronized String call(int i) {
        return CALLS.get(i).text;
    }

    /** The UTF-16 code units of a string argument, as hex separated by spaces. */
    public static synchronized String argUnits(int i, int arg) {
        return CALLS.get(i).units[arg];
    }

    public static synchronized void answer(String method, String value) {
        ANSWERS.put(method, value);
        NULL_ANSWERS.remove(method);
    }

    public static synchronized void answerNull(String method) {
        NULL_ANSWERS.add(method);
    }

    public static synchronized void throwIn(String method) {
        THROWING.add(method);
    }

    /** The answer set for the method, null when none (the host then answers its default). */
    public static synchronized String answerFor(String method) {
        return ANSWERS.get(method);
    }

    public static synchronized boolean answersNull(String method) {
        return NULL_ANSWERS.contains(method);
    }

    /**
     * Starts `threads` threads that, released together, each raise every callback once:
     * rewarded (with `value`), closed, alert0, post success and always.
     */
    public static synchronized void fireRound(int threads, int value) {
        CountDownLatch go = new CountDownLatch(1);
        for (int t = 0; t < threads; t++) {
            Thread th = new Thread(() -> {
                try {
                    go.await();
                } catch (InterruptedException e) {
                    return;
                }
                MainActivity.incentiveCallbackJni(value);
                MainActivity.incentiveClosedCallbackJni();
                AlertUtils.alert0CallbackJni();
                TwitterUtils.shareSuccessCallbackJni();
                TwitterUtils.shareAlwaysCallbackJni();
            });
            FIRING.add(th);
            th.start();
        }
        go.countDown();
    }

    public static synchronized boolean roundFinished() {
        for (Thread t : FIRING) {
            if (t.isAlive()) {
                return false;
            }
        }
        return true;
    }

    public static void joinRound() throws InterruptedException {
        List<Thread> threads;
        synchronized (TestHost.class) {
            threads = new ArrayList<>(FIRING);
            FIRING.clear();
        }
        for (Thread t : threads) {
            t.join();
        }
    }

    /** Calls one callback from a thread of its own and waits for it. */
    public static void fireOne(String which, int value) throws InterruptedException {
        Thread t = new Thread(() -> {
            switch (which) {
                case "rewarded": MainActivity.incentiveCallbackJni(value); break;
                case "closed": MainActivity.incentiveClosedCallbackJni(); break;
                case "failed": MainActivity.incentiveFailureCallbackJni(); break;
                case "alert0": AlertUtils.alert0CallbackJni(); break;
                case "alert": AlertUtils.alertCallbackJni(value); break;
                case "success": TwitterUtils.shareSuccessCallbackJni(); break;
                case "failure": TwitterUtils.shareFailureCallbackJni(); break;
                case "cancel": TwitterUtils.shareCancelCallbackJni(); break;
                case "always": TwitterUtils.shareAlwaysCallbackJni(); break;
                default: throw new IllegalArgumentException(which);
            }
        });
        t.start();
        t.join();
    }

    static boolean boolAnswer(String method, boolean def) {
        String a = answerFor(method);
        return a == null ? def : Boolean.parseBoolean(a);
    }
}
