// Starting the host shell when it cannot run: the game must go on without one. A process keeps its
// host shell once one started, so these need a process without one (ctest runs each test alone).

#include "bridge/HostShell.h"
#include "bridge/Native.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class HostShell : public ::testing::Test {
protected:
    void SetUp() override {
        if (isHostShellRunning()) {
            GTEST_SKIP() << "an earlier test in this process started a host shell; run this one alone";
        }
    }
};

TEST_F(HostShell, WithoutItsJarTheGameRunsWithoutAHost) {
    testsupport::TempDir dir;
    HostOptions options;
    options.jarPath = (dir.path() / "missing.jar").string();
    options.dataDir = dir.str();
    EXPECT_FALSE(startHostShell(options));
    EXPECT_FALSE(isHostShellRunning());
    std::string error;
    EXPECT_FALSE(hostSet("ad.ready", "true", &error));
    EXPECT_NE(error.find("no host"), std::string::npos) << error;
    hostAdvanceClock(1.0);
    EXPECT_FALSE(hostTakeAdEnded());
    EXPECT_EQ(Native_GetDoublePronounce("sbc", 2.0), 2.0);
}

TEST_F(HostShell, AJarWithoutTheHostClassesIsRefused) {
    testsupport::TempDir dir;
    const auto jar = dir.path() / "empty.jar";
    std::ofstream(jar) << "not a jar";
    HostOptions options;
    options.jarPath = jar.string();
    options.dataDir = dir.str();
    // This may be the process's first JVM: the later tests in the process must get CheckJNI too.
    options.checkJni = true;
    EXPECT_FALSE(startHostShell(options));
    EXPECT_FALSE(isHostShellRunning());
    EXPECT_FALSE(Native_AdCanGetInsentive());
}

}  // namespace
