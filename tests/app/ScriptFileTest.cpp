/*
 * Builds one file of each kind in a temporary directory, then hands each path to
 * app::readScriptFile and checks the text or the error it gives back. Regular files up to
 * app::kMaxScriptBytes must be read, also through a symlink. Larger files, devices, pipes, folders
 * and missing paths must be refused with a message.
 */
#include "app/ScriptFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace {

TEST(ScriptFile, OnlyARegularFileWithinTheCapIsRead) {
    testsupport::TempDir dir;
    const std::string base = dir.str() + "/";
    {
        std::ofstream(base + "ok.script") << "frames 1\nquit\n";
        std::ofstream(base + "empty.script");
        std::ofstream(base + "at-cap.script");
        // Grows the empty file to exactly the cap, so the limit itself is tested as allowed and
        // one byte more as refused.
        std::filesystem::resize_file(base + "at-cap.script", app::kMaxScriptBytes);
        std::ofstream(base + "huge.script");
        std::filesystem::resize_file(base + "huge.script", app::kMaxScriptBytes + 1);  // sparse
        std::filesystem::create_directory(base + "folder");
        ASSERT_EQ(::mkfifo((base + "fifo").c_str(), 0600), 0);  // nobody writes: reading would block
        std::filesystem::create_symlink(base + "ok.script", base + "link.script");
    }
    struct Case {
        std::string path;
        bool readable;
        const char* errorPart;
        size_t size;
    };
    // The size 14 is "frames 1\n" (9 bytes) plus "quit\n" (5 bytes); the symlink must give its
    // target's size.
    const Case cases[] = {
        {base + "ok.script", true, "", 14},
        {base + "empty.script", true, "", 0},
        {base + "link.script", true, "", 14},
        {base + "at-cap.script", true, "", app::kMaxScriptBytes},
        {base + "huge.script", false, "is larger than 4 MiB", 0},
        {"/dev/zero", false, "is not a regular file", 0},
        {base + "fifo", false, "is not a regular file", 0},
        {base + "folder", false, "is not a regular file", 0},
        {base + "missing.script", false, "No such file", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const auto text = app::readScriptFile(c.path, error);
        EXPECT_EQ(text.has_value(), c.readable) << error;
        if (c.readable) {
            EXPECT_EQ(text->size(), c.size);
            EXPECT_TRUE(error.empty());
        } else {
            // A refusal has to name the path as well as the reason.
            EXPECT_NE(error.find("the script " + c.path), std::string::npos) << error;
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        }
    }
}

}  // namespace
