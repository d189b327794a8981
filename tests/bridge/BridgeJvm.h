#pragma once
// The bridge tests' JVM and the hosts they can put behind the bridge. One JVM per process, made
// on first use with -Xcheck:jni; each host is loaded in a class loader of its own, so every
// test starts with fresh host classes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bridgetest {

enum class Host {
    Recording,  // the test host: records calls, answers and throws as told, fires callbacks
    Bare,       // the host classes exist, without any of the host methods
    Missing,    // no host classes at all
};

/// Creates the JVM if needed; false with a message when there is no JDK.
bool ensureJvm(std::string* error);
/// Puts the host behind the bridge and binds the callbacks of its classes.
void useHost(Host host);

// The recording host.
int callCount();
std::string call(int index);
std::vector<std::string> calls();
std::string argUnits(int index, int arg);
void answer(const std::string& method, const std::string& value);
void answerNull(const std::string& method);
void throwIn(const std::string& method);
void fireRound(int threads, int value);
bool roundFinished();
void joinRound();
void fireOne(const std::string& which, int value = 0);
/// Strings that crossed the bridge and are still reachable after a full collection.
int liveTracked();
int trackedCount();

/// Lines the bridge logged since the fixture started.
const std::vector<std::string>& bridgeLog();

/// A test over the JVM: fails when CheckJNI reported anything during the test; the pending
/// callbacks start empty.
class JvmTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int warningsBefore_ = 0;
};

}  // namespace bridgetest
