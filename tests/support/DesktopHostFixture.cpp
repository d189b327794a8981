#include "support/DesktopHostFixture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "bridge/HostShell.h"
#include "engine/JniVm.h"

namespace testsupport {

void startDesktopHost(const std::string& dataDir) {
    if (engine::JniVm::findLibjvm().empty()) {
        GTEST_SKIP() << "no JDK on this machine";
    }
    ASSERT_FALSE(defaultHostJarPath().empty()) << "pomuta-host.jar is not built (target pomuta_host)";
#if defined(__SANITIZE_ADDRESS__)
    // Checked now, before the JVM exists; this also ends leak checking for the rest of the process.
    __lsan_do_leak_check();
#endif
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
    if (engine::JniVm::isRunning()) {
        EXPECT_EQ(engine::JniVm::checkJniWarningCount(), 0)
            << "CheckJNI: " << engine::JniVm::lastCheckJniWarning();
    }
}

void setHost(const std::string& key, const std::string& value) {
    std::string error;
    EXPECT_TRUE(hostSet(key, value, &error)) << "host set " << key << " " << value << ": " << error;
}

bool DesktopHostTest::startHost() {
    startDesktopHost(dir_.str());
    return desktopHostStarted();
}

void DesktopHostTest::TearDown() {
    expectNoCheckJniWarnings();
}

}  // namespace testsupport
