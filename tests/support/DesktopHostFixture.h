#pragma once
// Starts the real desktop host shell in an embedded JVM for one test, the same way everywhere:
// skipped when the machine has no JDK, failed when the host jar was not built, the leak check run
// before the JVM exists (it cannot walk the JVM's threads at exit), CheckJNI on, and the host's
// clock driven by the test (scripted). A process can start its JVM only once, and the tests of a
// binary each run in a process of their own, so call startDesktopHost() once per test.
//
// startDesktopHost() may skip or fail the running test: callers go on only when
// desktopHostStarted() answers true. Main thread.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

/// What must hold before a JVM starts in this process: skips without a JDK, fails when the host
/// jar is missing, and runs the leak check. For tests whose code under test starts the host shell
/// itself; go on only when the test was neither skipped nor failed fatally.
void prepareDesktopHost();

/// Starts the host shell with `dataDir` as its DATA_DIR (host-log.jsonl, tuning.properties).
void startDesktopHost(const std::string& dataDir);

/// Whether the running test may use the host: it started, and the test was neither skipped nor
/// failed fatally on the way.
bool desktopHostStarted();

/// Fails the running test when CheckJNI reported anything since the JVM started. For TearDown.
void expectNoCheckJniWarnings();

/// `host set KEY VALUE` of the script driver; fails the running test when the host refuses it.
void setHost(const std::string& key, const std::string& value);

/// The lines of one kind in the host's log (DATA_DIR/host-log.jsonl), in order; unreadable lines
/// are passed over.
std::vector<nlohmann::json> readHostLog(const std::filesystem::path& dataDir, const std::string& kind);

/// A test with a host shell over a fresh data folder: call startHost() first in the test body,
/// then return unless it answered true. TearDown checks the CheckJNI warnings.
class DesktopHostTest : public ::testing::Test {
protected:
    bool startHost();
    void TearDown() override;

    /// A remote value that the host answers from now on (`host set tuning.KEY VALUE`).
    void setTuning(const std::string& key, const std::string& value) { setHost("tuning." + key, value); }

    TempDir dir_;
};

}  // namespace testsupport
