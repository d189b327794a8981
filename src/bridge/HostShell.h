#pragma once
// Starts the desktop Java host shell in an embedded JVM and lets the program steer it. On a phone
// the app's runtime provides the host and none of this is called.
//
// Without a JVM (no JDK, or the program chose --host none) nothing here fails loudly: every
// Native_ operation answers its neutral result and the game runs on.
//
// The desktop host shell simulates video ads (ready a few seconds after Native_AdRegister,
// "watched" 3 s after Native_AdInsentiveShow, then the reward and closed callbacks from its own
// thread), writes analytics, notifications, posts and web-page requests as JSON lines to
// DATA_DIR/host-log.jsonl, reads remote values from DATA_DIR/tuning.properties and shows alerts.
//
// Scripted runs: with HostOptions::scripted the host's clock stands still until hostAdvanceClock()
// moves it, so ad timings follow the game's simulated frames; due events are delivered before
// hostAdvanceClock() returns, and so reach the next poll in the same frame of every run. Alerts
// answer themselves, web pages are logged and not opened.
//
// Threads: main thread.

#include <string>
#include <vector>

struct HostOptions {
    /// The host jar; empty: defaultHostJarPath().
    std::string jarPath;
    /// DATA_DIR handed to the host as the system property pomuta.dataDir; empty: the writable
    /// path of engine::FileUtils.
    std::string dataDir;
    /// The headless script driver runs: manual clock, alerts answer themselves.
    bool scripted = false;
    /// JDK to use; empty: $JAVA_HOME, else the system's default JDK.
    std::string javaHome;
    /// Further JVM options, after the built-in small-footprint ones.
    std::vector<std::string> jvmOptions;
    /// Runs the JVM with -Xcheck:jni.
    bool checkJni = false;
};

/// Starts the JVM with the host jar, binds the native callbacks and lets the host read its
/// options. False (with the reason logged) when there is no host; the game then runs without.
bool startHostShell(const HostOptions& options);

/// Binds a fresh host shell in the JVM that runs already: loads the jar in a class loader of its
/// own (so a second attach starts with fresh host state), binds the native callbacks and lets
/// the host read its options. startHostShell() calls it after creating the JVM. False (logged)
/// without a JVM or a usable jar.
bool attachHostShell(const HostOptions& options);

/// Whether a host shell is running in this process.
bool isHostShellRunning();

/// $POMUTA_HOST_JAR, else pomuta-host.jar beside the program, in the installed data folder
/// (engine::FileUtils::findProgramData) or in one of the program's parent folders (the build
/// root); empty when none exists.
std::string defaultHostJarPath();

/// Changes the desktop host's behaviour (the script command `host set KEY VALUE`):
///   ad.ready true|false|auto      whether a rewarded video is ready (auto: after loading)
///   ad.outcome rewarded|closed|failed   how the next videos end
///   post.outcome success|failure|cancel how the next posts end
///   alert.answer N|none           the button index alerts answer with, or never answer
///   tuning.KEY VALUE              a remote value (overrides DATA_DIR/tuning.properties)
/// False with the reason in `error` for an unknown key, a bad value or no running host.
bool hostSet(const std::string& key, const std::string& value, std::string* error = nullptr);

/// Moves the scripted host's clock on (the driver calls it once per simulated frame); due ad and
/// post events have been delivered when it returns. Nothing happens when the host runs on the
/// wall clock.
void hostAdvanceClock(double seconds);

/// True once after each end of a video ad (closed or failed) that the host reported. A desktop
/// ad does not send the game to the background, so a game that was paused while the ad played
/// (it went to the background and came back during the ad) is resumed by the program when this
/// answers true, as a phone resumes the activity when its ad closes.
bool hostTakeAdEnded();
