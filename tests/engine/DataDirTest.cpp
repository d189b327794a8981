// Where the save goes: --data-dir (setWritablePath), else $POMUTA_DATA_DIR, else
// $XDG_DATA_HOME/pomuta, else ~/.local/share/pomuta. Each case runs in a process of its own, so the
// path is resolved afresh from the environment set here.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "support/TempDir.h"

namespace {

// An empty optional means the variable is not set at all, which differs from one set to an empty
// string. The cases need both, since the two must lead to the same fallback.
struct DataDirCase {
    const char* name;
    std::optional<std::string> explicitDir;  // --data-dir
    std::optional<std::string> pomutaDataDir;
    std::optional<std::string> xdgDataHome;
    std::string home;
    std::string expected;
};

void PrintTo(const DataDirCase& c, std::ostream* os) {
    *os << c.name;
}

// Unsets instead of skipping, so a variable inherited from the developer's own environment can't
// decide the result.
void setOrUnset(const char* var, const std::optional<std::string>& value) {
    if (value)
        setenv(var, value->c_str(), 1);
    else
        unsetenv(var);
}

class DataDirTest : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirTest, ResolvesInOrder) {
    const DataDirCase& c = GetParam();
    setOrUnset("POMUTA_DATA_DIR", c.pomutaDataDir);
    setOrUnset("XDG_DATA_HOME", c.xdgDataHome);
    setenv("HOME", c.home.c_str(), 1);
    // The environment has to be complete before this point, because the path is resolved from it.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (c.explicitDir)
        files->setWritablePath(*c.explicitDir);
    // The result ends in exactly one slash: "/opt/d" gains one and "/env/p/" keeps its own. The
    // save path below is formed by plain concatenation and relies on that.
    EXPECT_EQ(files->getWritablePath(), c.expected);
    EXPECT_EQ(engine::UserDefault::getSavePath(), c.expected + "save.sqlite3");
}

INSTANTIATE_TEST_SUITE_P(
    Order, DataDirTest,
    ::testing::Values(DataDirCase{"Option", "/opt/d", "/env/p", "/xdg", "/home/u", "/opt/d/"},
                      DataDirCase{"PomutaDataDir", std::nullopt, "/env/p/", "/xdg", "/home/u", "/env/p/"},
                      DataDirCase{"XdgDataHome", std::nullopt, std::nullopt, "/xdg", "/home/u",
                                  "/xdg/pomuta/"},
                      DataDirCase{"Home", std::nullopt, std::nullopt, std::nullopt, "/home/u",
                                  "/home/u/.local/share/pomuta/"},
                      DataDirCase{"EmptyVariablesCountAsUnset", std::nullopt, "", "", "/home/u",
                                  "/home/u/.local/share/pomuta/"},
                      DataDirCase{"RelativeXdgDataHomeIsIgnored", std::nullopt, std::nullopt, "rel/data",
                                  "/home/u", "/home/u/.local/share/pomuta/"}),
    [](const ::testing::TestParamInfo<DataDirCase>& p) { return std::string{p.param.name}; });

// The store reads POMUTA_DATA_DIR when it is first used, not before.
TEST(DataDirStore, TheStoreWritesWherePomutaDataDirPointsAtItsFirstUse) {
    testsupport::TempDir dir;
    // Has to come before the first getInstance call on the store, since a later change is not what
    // this test covers.
    setenv("POMUTA_DATA_DIR", dir.path().string().c_str(), 1);
    engine::UserDefault::getInstance()->setIntegerForKey("k", 3);
    // Flushed first, so the file is expected on disk when the next line looks for it; an assert,
    // because that check means nothing if the flush failed.
    ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
    EXPECT_TRUE(engine::FileUtils::isFileExist((dir.path() / "save.sqlite3").string()));
}

}  // namespace
