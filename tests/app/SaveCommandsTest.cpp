/*
 * Runs the export and import commands against a real settings store in one temporary directory,
 * with copies and stray files kept in a second. A test that needs a save sets generatorNum and
 * flushes it, calls a command, then checks the exit code, the printed words and, after an import,
 * the value the store returns. The store is a singleton, so it is destroyed after each test and
 * the next one opens its own under a new path.
 */
#include "app/SaveCommands.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "support/TempDir.h"

namespace {

class SaveCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::FileUtils::getInstance()->setWritablePath(data_.str()); }
    void TearDown() override { engine::UserDefault::destroyInstance(); }

    testsupport::TempDir data_;
    testsupport::TempDir elsewhere_;
};

TEST_F(SaveCommandsTest, ASaveGoesOutAndComesBack) {
    engine::UserDefault::getInstance()->setIntegerForKey("generatorNum", 3);
    engine::UserDefault::getInstance()->flush();
    const std::string copy = elsewhere_.str() + "/copy.sav";
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(app::exportSaveCommand(copy), 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find(copy), std::string::npos);

    // Moves the live save from 3 to 9, so the 3 read at the end can only have come from the
    // imported copy.
    engine::UserDefault::getInstance()->setIntegerForKey("generatorNum", 9);
    engine::UserDefault::getInstance()->flush();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::importSaveCommand(copy), 0);
    const std::string said =
        ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(copy), std::string::npos) << said;
    const size_t kept = said.find("previous save is kept");
    EXPECT_NE(kept, std::string::npos) << said;
    EXPECT_EQ(said.find("previous save is kept", kept + 1), std::string::npos) << "said once: " << said;
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("generatorNum", 0), 3);
}

// Nothing is set or flushed here, so there is no save to export.
TEST_F(SaveCommandsTest, ExportWithoutASaveFailsAndSaysSo) {
    ::testing::internal::CaptureStderr();
    EXPECT_NE(app::exportSaveCommand(elsewhere_.str() + "/copy.sav"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("save export failed"), std::string::npos);
}

TEST_F(SaveCommandsTest, ImportOfSomethingElseLeavesTheSaveAlone) {
    engine::UserDefault::getInstance()->setIntegerForKey("generatorNum", 4);
    engine::UserDefault::getInstance()->flush();
    const std::string junk = elsewhere_.str() + "/notes.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // import reads it.
    std::ofstream(junk) << "not a saved game";
    ::testing::internal::CaptureStderr();
    EXPECT_NE(app::importSaveCommand(junk), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("current save is unchanged"), std::string::npos);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("generatorNum", 0), 4);
}

}  // namespace
