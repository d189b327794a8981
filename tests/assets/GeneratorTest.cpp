// The generator as the build runs it: the same bytes on every run, tidy output, clear failures.
#include "AssetsFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

using assettest::assetsDir;
using assettest::readFile;
namespace fs = std::filesystem;

namespace {

// What one run left behind: its exit code, or -1 if it did not end normally, and all it wrote to
// the error stream.
struct GeneratorRun {
    int status;
    std::string err;
};

// One thread: a thread-sanitized generator would see races inside the uninstrumented cairo. The
// build itself draws on several threads, which the first test compares against.
GeneratorRun runGenerator(const fs::path& manifestPath, const fs::path& out,
                          const std::string& extra = "--threads 1") {
    // The error text goes beside the output folder, as in "out.err" next to "out". The shell opens
    // this file before the generator starts, so the parent folder must exist already while the
    // output folder need not.
    fs::path errFile = out.parent_path() / (out.filename().string() + ".err");
    // Paths are quoted so that spaces in them survive the shell. The extra text is left bare
    // because it has to split into separate arguments.
    std::string cmd = std::string("'") + POMUTA_TEST_ASSETGEN + "' --quiet --manifest '" +
                      manifestPath.string() + "' --out '" + out.string() + "' " + extra + " 2> '" +
                      errFile.string() + "'";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code, so it has to be unpacked first. The
    // value -1 matches no exit code that the tests expect.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errFile)};
}

// Replaces earlier contents. The stream closes on return, so a generator started next reads the
// complete text.
void writeFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// A base manifest that the tests alter by searching for literal pieces of it. Changing its
// spacing, quotes or line breaks can make those searches miss.
const char* kTwoPictures = R"({"assets": [
    {"name": "a.png", "kind": "image", "size": [8, 8], "about": "a", "art": {"style": "transparent"}},
    {"name": "sub/b.png", "kind": "image", "size": [8, 8], "about": "b", "art": {"style": "badge", "caption": "!"}},
    {"name": "fonts/f.ttf", "kind": "font", "about": "f", "source": "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"}]})";

}  // namespace

TEST(AssetGenerator, MakesTheSameBytesOnEveryRunWhateverTheThreadCount) {
    testsupport::TempDir tmp;
    fs::path out = tmp.path() / "assets";
    // Draws everything again into an empty place, to be compared with the build's files in
    // assetsDir().
    GeneratorRun run = runGenerator(POMUTA_TEST_MANIFEST, out, "--threads 1");
    ASSERT_EQ(run.status, 0) << run.err;
    size_t compared = 0;
    for (const std::string& name : assettest::manifest().fileNames()) {
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not two binary
        // strings.
        EXPECT_TRUE(readFile(out / name) == readFile(assetsDir() / name))
            << name << " differs from the build's copy";
        ++compared;
    }
    EXPECT_EQ(compared, assettest::manifest().fileNames().size());
}

TEST(AssetGenerator, RemovesWhatItMadeBeforeButNothingElse) {
    testsupport::TempDir tmp;
    fs::path manifestPath = tmp.path() / "m.json", out = tmp.path() / "out";
    writeFile(manifestPath, kTwoPictures);
    ASSERT_EQ(runGenerator(manifestPath, out).status, 0);
    ASSERT_TRUE(fs::exists(out / "sub/b.png"));
    // Put into the output folder between two runs, so the second run meets a file that the first
    // one did not make.
    writeFile(out / "mine.txt", "not the generator's");

    std::string one = kTwoPictures;
    // Cuts from the start of the "sub/b.png" line up to the start of the font's line. The comma
    // and line break go with it, which keeps the rest valid JSON.
    one.erase(one.find(R"(    {"name": "sub/b.png")"),
              one.find(R"(    {"name": "fonts)") - one.find(R"(    {"name": "sub/b.png")"));
    writeFile(manifestPath, one);
    GeneratorRun run = runGenerator(manifestPath, out);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(out / "a.png"));
    EXPECT_FALSE(fs::exists(out / "sub/b.png")) << "a file the manifest dropped stays behind";
    EXPECT_TRUE(fs::exists(out / "mine.txt")) << "a file the generator did not make was removed";

    // A damaged list of earlier files never reaches outside the folder.
    writeFile(tmp.path() / "outside.txt", "keep");
    {
        // Adds one absolute path and one that climbs out through "..", both meaning the same
        // outside file. Neither is in the manifest, so the next run sees them as files made
        // earlier and since dropped.
        std::ofstream list(out / ".assetgen-files", std::ios::app);
        list << (tmp.path() / "outside.txt").string() << "\n../outside.txt\n";
    }
    ASSERT_EQ(runGenerator(manifestPath, out).status, 0);
    EXPECT_TRUE(fs::exists(tmp.path() / "outside.txt"));
}

TEST(AssetGenerator, FailsWithAMessageNamingTheBrokenEntry) {
    // One broken manifest. The expected text need only be a part of the error output.
    struct Case {
        const char* what;
        std::string manifest;
        std::string expected;
    };
    // The replaced lengths include the quotes: "badge" is 7 characters with them and "caption" is
    // 9. The font's file name, taken without quotes, is 22.
    std::string badStyle = kTwoPictures;
    badStyle.replace(badStyle.find("\"badge\""), 7, "\"sparkly\"");
    std::string typo = kTwoPictures;
    typo.replace(typo.find("\"caption\""), 9, "\"captoin\"");
    std::string noFont = kTwoPictures;
    noFont.replace(noFont.find("VL-PGothic-Regular.ttf"), 22, "Missing-Font.ttf");
    const std::vector<Case> cases = {
        {"unknown style", badStyle, "sub/b.png: unknown art style \"sparkly\""},
        {"misspelt parameter", typo,
         "sub/b.png: art parameter \"captoin\" is not used by the style \"badge\""},
        {"missing font", noFont, "Debian package"},
        {"bad manifest", R"({"assets": [{"name": "x.png"}]})", "asset \"x.png\""},
        {"bad sound",
         R"({"assets": [{"name": "s.mp3", "kind": "sound", "about": "s", "synth": {"voices": [{"notes": "H9"}]}}]})",
         "s.mp3: bad note \"H9\""},
        {"silent sweep",
         R"({"assets": [{"name": "s.mp3", "kind": "sound", "about": "s", "synth": {"voices": [{"sweep": [0, 440]}]}}]})",
         "two frequencies above 0 Hz"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no output or list from one run can influence the next.
        testsupport::TempDir tmp;
        writeFile(tmp.path() / "m.json", c.manifest);
        GeneratorRun run = runGenerator(tmp.path() / "m.json", tmp.path() / "out");
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << c.what << ": " << run.err;
    }
    // The folder stays empty here: the manifest itself is what is missing.
    testsupport::TempDir tmp;
    GeneratorRun run = runGenerator(tmp.path() / "absent.json", tmp.path() / "out");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read the manifest"), std::string::npos) << run.err;
}
