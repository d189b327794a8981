/*
 * Checks that desktop settings survive being written to an ini file and read back, and what
 * happens when the file is missing, damaged or cannot be written. Loading still gives usable
 * settings in those cases and puts its complaints into a list the caller may pass, while saving
 * answers with a bool and an error text. The tests that touch the disk do so in temporary folders
 * of their own.
 */
#include "app/DesktopSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

using app::DesktopSettings;

TEST(DesktopSettings, MissingFileGivesTheDefaults) {
    testsupport::TempDir dir;
    std::vector<std::string> warnings;
    const auto s = DesktopSettings::load(dir.str() + "/none.ini", &warnings);
    EXPECT_FALSE(s.scale);
    EXPECT_FALSE(s.windowX);
    EXPECT_FALSE(s.musicMuted);
    EXPECT_FALSE(s.effectsMuted);
    EXPECT_TRUE(warnings.empty());
}

TEST(DesktopSettings, SavedSettingsComeBackAndTheFolderIsCreated) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/pomuta/settings.ini";
    DesktopSettings s;
    s.scale = 0.75;
    // Negative on purpose: a window can lie partly beyond the left edge, so the sign must survive.
    s.windowX = -20;
    s.windowY = 40;
    s.musicMuted = true;
    std::string error;
    ASSERT_TRUE(s.save(path, &error)) << error;
    // The temporary name must not be left behind after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    const auto back = DesktopSettings::load(path);
    EXPECT_EQ(back.scale, 0.75);
    EXPECT_EQ(back.windowX, -20);
    EXPECT_EQ(back.windowY, 40);
    EXPECT_TRUE(back.musicMuted);
    EXPECT_FALSE(back.effectsMuted);
}

TEST(DesktopSettings, BadLinesAreReportedAndTheRestIsKept) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/settings.ini";
    std::ofstream(path) << "# comment\n"
                           "scale = 40\n"
                           "garbage line\n"
                           "window_x = left\n"
                           "effects_muted = true\n"
                           "future_key = whatever\n";
    std::vector<std::string> warnings;
    const auto s = DesktopSettings::load(path, &warnings);
    EXPECT_FALSE(s.scale);
    EXPECT_FALSE(s.windowX);
    EXPECT_TRUE(s.effectsMuted);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find(":2:"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find(":3:"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find(":4:"), std::string::npos) << warnings[2];
}

TEST(DesktopSettings, SavingIntoAnUnwritablePlaceFailsAndSaysWhere) {
    testsupport::TempDir dir;
    // A regular file stands where a folder is needed, which fails even for a user whom permissions
    // would not stop.
    const std::string blocker = dir.str() + "/file";
    std::ofstream(blocker) << "x";
    std::string error;
    EXPECT_FALSE(DesktopSettings{}.save(blocker + "/settings.ini", &error));
    EXPECT_NE(error.find(blocker), std::string::npos) << error;
}

TEST(DesktopSettings, LivesUnderTheXdgConfigFolder) {
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(DesktopSettings::defaultPath(), "/cfg/pomuta/settings.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/p", 1);
    // Without XDG_CONFIG_HOME the path falls back to .config under HOME.
    EXPECT_EQ(DesktopSettings::defaultPath(), "/home/p/.config/pomuta/settings.ini");
}

}  // namespace
