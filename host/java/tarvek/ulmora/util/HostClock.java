package tarvek.ulmora.util;

import java.util.PriorityQueue;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.ThreadFactory;
import java.util.concurrent.TimeUnit;

/**
 * The host shell's time and its one worker thread, on which every simulated event (an ad that
 * ends, a post that succeeds, an alert that answers) calls back into the game.
 *
 * <p>On the wall clock the events run when their delay has passed. On the manual clock of a
 * scripted run time stands still until {@link #advanceTo} moves it; the events that fall due are
 * then run in order of their due time (and of scheduling, for equal times) before advanceTo
 * returns, each seeing {@link #now} at its own due time. The same script thus meets the same
 * events in the same frames on every run.
 */
public final class HostClock {
    private static final class Task implements Comparable<Task> {
        final long due;
        final long seq;
        final Runnable body;

        Task(long due, long seq, Runnable body) {
            this.due = due;
            this.seq = seq;
            this.body = body;
        }

        @Override
        public int compareTo(Task o) {
            if (due != o.due) {
                return Long.compare(due, o.due);
            }
            return Long.compare(seq, o.seq);
        }
    }

    private static final Object LOCK = new Object();
    private static final PriorityQueue<Task> QUEUE = new PriorityQueue<>();
    private static final long START_NANOS = System.nanoTime();
    private static volatile boolean manual;
    private static long manualNow;
    private static long nextSeq;
    private static ScheduledExecutorService timer;
    private static ExecutorService worker;

    private HostClock() {}

    private static ThreadFactory daemon(String name) {
        return r -> {
            Thread t = new Thread(r, name);
            t.setDaemon(true);
            return t;
        };
    }

    /** Chooses the manual clock (scripted runs) or the wall clock. */
    public static void configure(boolean manualClock) {
        synchronized (LOCK) {
            manual = manualClock;
            manualNow = 0;
            QUEUE.clear();
        }
    }

    public static boolean isManual() {
        return manual;
    }

    /** Milliseconds since the host started (manual: since the script began). */
    public static long now() {
        if (manual) {
            synchronized (LOCK) {
                return manualNow;
            }
        }
        return (System.nanoTime() - START_NANOS) / 1_000_000L;
    }

    /** Runs the task on the host's worker thread after the delay. */
    public static void schedule(long delayMillis, Runnable task) {
        Runnable guarded = () -> {
            try {
                task.run();
            } catch (Throwable t) {
                HostLog.error("host task failed", t);
            }
        };
        long delay = Math.max(0, delayMillis);
        synchronized (LOCK) {
            if (manual) {
                QUEUE.add(new Task(manualNow + delay, nextSeq++, guarded));
                return;
            }
            if (timer == null) {
                timer = Executors.newSingleThreadScheduledExecutor(daemon("pomuta-host"));
            }
            timer.schedule(guarded, delay, TimeUnit.MILLISECONDS);
        }
    }

    /** Manual clock: moves time to the given millisecond, running what falls due on the way. */
    public static void advanceTo(long millis) {
        if (!manual) {
            return;
        }
        while (true) {
            Task task;
            ExecutorService exec;
            synchronized (LOCK) {
                Task head = QUEUE.peek();
                if (head == null || head.due > millis) {
                    if (millis > manualNow) {
                        manualNow = millis;
                    }
                    return;
                }
                task = QUEUE.poll();
                if (task.due > manualNow) {
                    manualNow = task.due;
                }
                if (worker == null) {
                    worker = Executors.newSingleThreadExecutor(daemon("pomuta-host"));
                }
                exec = worker;
            }
            try {
                exec.submit(task.body).get();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            } catch (ExecutionException e) {
                HostLog.error("host task failed", e.getCause());
            }
        }
    }
}
