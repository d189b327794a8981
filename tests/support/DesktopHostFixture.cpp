/*
 * Brings up the desktop host for a gtest case and checks it afterwards. startHost() runs
 * startDesktopHost(), which first lets prepareDesktopHost() skip or fail the test, and then
 * answers through desktopHostStarted(). A skip or fatal failure inside a helper returns from that
 * helper alone, so the outcome travels in gtest's own state and a caller has to ask for it before
 * going on.
 */
#include "support/DesktopHostFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <fstream>
#include <system_error>
#include <utility>

#include "bridge/HostShell.h"
#include "engine/jni/JniVm.h"

namespace testsupport {

void prepareDesktopHost() {
    if (engine::JniVm::findLibjvm().empty()) {
        GTEST_SKIP() << "no JDK on this machine";
    }
    // $POMUTA_HOST_JAR is taken as it is, so the file is looked for here.
    const std::string jar = defaultHostJarPath();
    // With an error code, exists() answers false instead of throwing when the path cannot be
    // examined, so that case also ends in the assertion below.
    std::error_code ec;
    ASSERT_TRUE(!jar.empty() && std::filesystem::exists(jar, ec))
        << "pomuta-host.jar is not built (target pomuta_host)" << (jar.empty() ? "" : ": no " + jar);
#if defined(__SANITIZE_ADDRESS__)
    // Checked now, before the JVM exists; this also ends leak checking for the rest of the process.
    __lsan_do_leak_check();
#endif
}

void startDesktopHost(const std::string& dataDir) {
    prepareDesktopHost();
    if (::testing::Test::IsSkipped() || ::testing::Test::HasFatalFailure()) {
        return;
    }
    HostOptions options;
    options.dataDir = dataDir;
    options.scripted = true;
    options.checkJni = true;
    ASSERT_TRUE(startHostShell(options)) << "the desktop host shell did not start";
}

bool desktopHostStarted() {
    return isHostShellRunning() && !::testing::Test::IsSkipped() && !::testing::Test::HasFatalFailure();
}

void expectNoCheckJniWarnings() {
    // TearDown() also runs for a skipped test, where no JVM may have been started.
    if (engine::JniVm::isRunning()) {
        EXPECT_EQ(engine::JniVm::checkJniWarningCount(), 0)
            << "CheckJNI: " << engine::JniVm::lastCheckJniWarning();
    }
}

void setHost(const std::string& key, const std::string& value) {
    std::string error;
    EXPECT_TRUE(hostSet(key, value, &error)) << "host set " << key << " " << value << ": " << error;
}

std::vector<nlohmann::json> readHostLog(const std::filesystem::path& dataDir, const std::string& kind) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dataDir / "host-log.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        // The last argument turns exceptions off, so a broken line becomes a discarded value.
        // is_object() has to be asked before value(), which throws on other JSON types.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object() && j.value("kind", "") == kind) {
            lines.push_back(std::move(j));
        }
    }
    return lines;
}

bool DesktopHostTest::startHost() {
    startDesktopHost(dir_.str());
    return desktopHostStarted();
}

void DesktopHostTest::TearDown() {
    expectNoCheckJniWarnings();
}

}  // namespace testsupport
