/*
 * Reaches the Java test host through hostCall, the same call helper the bridge offers, and
 * collects the bridge's log lines for tests to read. The fixture's SetUp has to come first,
 * because it provides the JVM, an empty log and empty pending callbacks. The test then picks a
 * host with useHost, and the helpers talk to that host. A helper that returns a value reports a
 * failed call through a fallback value, while one that returns nothing raises a fatal test
 * failure.
 */
#include "BridgeJvm.h"

#include "bridge/Callbacks.h"
#include "bridge/HostCall.h"
#include "bridge/PendingCallbacks.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JniVm.h"

#include <mutex>

namespace bridgetest {

namespace {

constexpr const char* kTestHost = "tarvek/ulmora/testhost/TestHost";

std::mutex g_logMutex;
std::vector<std::string> g_log;

}  // namespace

bool ensureJvm(std::string* error) {
    // A JVM that is already running keeps the options it was created with, and error is left
    // untouched.
    if (engine::JniVm::isRunning()) {
        return true;
    }
    engine::JniVmOptions options;
    options.checkJni = true;
    return engine::JniVm::create(options, error);
}

void useHost(Host host) {
    std::string path;
    switch (host) {
        case Host::Recording:
            path = POMUTA_TEST_HOST_JAR;
            break;
        case Host::Bare:
            path = POMUTA_TEST_BARE_JAR;
            break;
        case Host::Missing:
            break;
    }
    // The loader is switched before the callbacks are bound, because each loader has its own copy
    // of the host classes.
    ASSERT_TRUE(engine::JniHelper::setClassLoaderFromPaths(path));
    registerHostCallbacks();
}

int callCount() {
    // -1 marks a failed call, distinct from zero recorded calls; calls() then skips its loop and
    // returns an empty list.
    return hostCall<int>(kTestHost, "callCount", "()I").value_or(-1);
}

std::string call(int index) {
    return hostCall<std::string>(kTestHost, "call", "(I)Ljava/lang/String;", index).value_or("?");
}

std::vector<std::string> calls() {
    std::vector<std::string> out;
    const int n = callCount();
    for (int i = 0; i < n; ++i) {
        out.push_back(call(i));
    }
    return out;
}

std::string argUnits(int index, int arg) {
    return hostCall<std::string>(kTestHost, "argUnits", "(II)Ljava/lang/String;", index, arg).value_or("?");
}

void answer(const std::string& method, const std::string& value) {
    ASSERT_TRUE(
        hostCall<void>(kTestHost, "answer", "(Ljava/lang/String;Ljava/lang/String;)V", method, value));
}

void answerNull(const std::string& method) {
    ASSERT_TRUE(hostCall<void>(kTestHost, "answerNull", "(Ljava/lang/String;)V", method));
}

void throwIn(const std::string& method) {
    ASSERT_TRUE(hostCall<void>(kTestHost, "throwIn", "(Ljava/lang/String;)V", method));
}

void fireRound(int threads, int value) {
    ASSERT_TRUE(hostCall<void>(kTestHost, "fireRound", "(II)V", threads, value));
}

bool roundFinished() {
    // A failed call counts as finished, otherwise a test polling until the round ends would loop
    // forever.
    return hostCall<bool>(kTestHost, "roundFinished", "()Z").value_or(true);
}

void joinRound() {
    ASSERT_TRUE(hostCall<void>(kTestHost, "joinRound", "()V"));
}

void fireOne(const std::string& which, int value) {
    ASSERT_TRUE(hostCall<void>(kTestHost, "fireOne", "(Ljava/lang/String;I)V", which, value));
}

int liveTracked() {
    return hostCall<int>(kTestHost, "liveTracked", "()I").value_or(-1);
}

int trackedCount() {
    return hostCall<int>(kTestHost, "trackedCount", "()I").value_or(-1);
}

const std::vector<std::string>& bridgeLog() {
    return g_log;
}

void JvmTest::SetUp() {
    std::string error;
    ASSERT_TRUE(ensureJvm(&error)) << error;
    {
        std::lock_guard lock(g_logMutex);
        g_log.clear();
    }
    engine::JniHelper::setLogHandler([](std::string_view line) {
        std::lock_guard lock(g_logMutex);
        // The view is copied into an owned string, so the stored line does not depend on the
        // caller's buffer.
        g_log.emplace_back(line);
    });
    PendingCallbacks::instance().reset();
    // The baseline comes last, so warnings raised during setup are not charged to the test.
    warningsBefore_ = engine::JniVm::checkJniWarningCount();
}

void JvmTest::TearDown() {
    EXPECT_EQ(engine::JniVm::checkJniWarningCount(), warningsBefore_)
        << "CheckJNI: " << engine::JniVm::lastCheckJniWarning();
    engine::JniHelper::setLogHandler(nullptr);
    PendingCallbacks::instance().reset();
}

}  // namespace bridgetest
