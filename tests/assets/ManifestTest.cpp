/*
 * Feeds short JSON texts to parseManifest and checks both outcomes: ranges expanded into concrete
 * assets and frames, and errors that say what is wrong. The faulty texts share one table and are
 * judged by a part of the message. The last test looks at the project's real manifest instead, and
 * makes sure that each kind of asset is present in it.
 */
#include "AssetsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using assetgen::AssetKind;
using assetgen::ManifestError;
using assetgen::parseManifest;

namespace {

// Puts entries into the outer object with its "assets" list. The text may hold several entries
// separated by commas.
std::string wrap(const std::string& assets) {
    return R"({"assets": [)" + assets + "]}";
}

// Returns the message of the refusal, or an empty string if the text was accepted. An empty
// message contains none of the expected parts, so a faulty manifest that parses fails its case. An
// exception of another type is not caught and fails the whole test.
std::string errorOf(const std::string& text) {
    try {
        parseManifest(text);
    } catch (const ManifestError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(Manifest, ExpandsEachRangeIntoConcreteNamesAndParameters) {
    // Both ends of a range count, so [1, 3] makes three assets. A placeholder may add to or
    // subtract from its variable, as "{n-1}" does.
    auto m = parseManifest(wrap(R"({"name": "chara_{n}.png", "each": {"n": [1, 3]}, "kind": "image",
        "size": [10, 20], "about": "hero {n}", "art": {"style": "creature", "variant": "{n-1}", "label": "No.{n+1}"}})"));
    // Asserted, because the lines below index up to the third asset.
    ASSERT_EQ(m.assets.size(), 3u);
    EXPECT_EQ(m.assets[0].name, "chara_1.png");
    EXPECT_EQ(m.assets[2].name, "chara_3.png");
    EXPECT_EQ(m.assets[2].about, "hero 3");
    EXPECT_EQ(m.assets[2].width, 10);
    EXPECT_EQ(m.assets[2].height, 20);
    // A whole-string placeholder becomes a number; one inside text stays text.
    EXPECT_EQ(m.assets[0].art["variant"], 0);
    // The third asset has n = 3, so "{n-1}" yields the number 2.
    EXPECT_EQ(m.assets[2].art["variant"], 2);
    // The second asset has n = 2, so "No.{n+1}" reads "No.3".
    EXPECT_EQ(m.assets[1].art["label"], "No.3");
}

TEST(Manifest, ExpandsFramesOfASheetOverEveryCombination) {
    auto m =
        parseManifest(wrap(R"({"name": "s.plist", "kind": "sheet", "texture": "s.png", "about": "a sheet",
        "frames": [{"name": "e_{n}_walk_{k}.png", "each": {"n": [1, 2], "k": [1, 3]}, "size": [4, 4], "art": {"style": "x"}},
                   {"name": "solo.png", "size": [8, 6], "art": {"style": "y"}}]})"));
    ASSERT_EQ(m.assets.size(), 1u);
    const auto& frames = m.assets[0].frames;
    // Two values of n times three of k make six frames, and the one without a range makes seven.
    ASSERT_EQ(frames.size(), 7u);
    EXPECT_EQ(frames[0].name, "e_1_walk_1.png");
    // The first and the last combination are the same whichever range runs faster, so these checks
    // do not fix the order in between. Frames of the next entry follow at index 6.
    EXPECT_EQ(frames[5].name, "e_2_walk_3.png");
    EXPECT_EQ(frames[6].width, 8);
    auto files = m.fileNames();
    // A sheet stands for two files, its plist and its texture. Frames are not files of their own
    // and are found through frameNames() instead.
    EXPECT_EQ(files, (std::vector<std::string>{"s.plist", "s.png"}));
    EXPECT_EQ(m.frameNames().count("e_2_walk_1.png"), 1u);
}

TEST(Manifest, RejectsFaultyEntriesNamingThem) {
    // One text that must be refused, with a label for the failure output.
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // a part of the message
    };
    // Several cases sit right at a rule's edge. A size of 0 is just below the smallest allowed,
    // and the range [3, 1] is empty because it starts above its end. A sheet's texture shares its
    // names with the listed assets, so a picture "s.png" clashes with a texture "s.png". Frame
    // names must be unique across all sheets, not just within one.
    const std::vector<Case> cases = {
        {"not JSON", "{", "not valid JSON"},
        {"no list", R"({"things": []})", "\"assets\" list"},
        {"missing size", wrap(R"({"name": "a.png", "kind": "image", "about": "x", "art": {}})"),
         "asset \"a.png\": missing \"size\""},
        {"bad size", wrap(R"({"name": "a.png", "kind": "image", "about": "x", "size": [0, 5], "art": {}})"),
         "within 1..4096"},
        {"no description", wrap(R"({"name": "a.png", "kind": "image", "size": [1, 1], "art": {}})"),
         "missing \"about\""},
        {"unknown kind", wrap(R"({"name": "a.png", "kind": "video", "about": "x"})"),
         "unknown kind \"video\""},
        {"twice", wrap(R"({"name": "a.png", "kind": "image", "about": "x", "size": [1, 1], "art": {}},
                          {"name": "a.png", "kind": "image", "about": "y", "size": [1, 1], "art": {}})"),
         "listed twice"},
        {"texture clashes with a picture",
         wrap(R"({"name": "s.png", "kind": "image", "about": "x", "size": [1, 1], "art": {}},
                          {"name": "s.plist", "kind": "sheet", "texture": "s.png", "about": "y", "frames": [{"name": "f.png", "size": [1, 1], "art": {}}]})"),
         "listed twice"},
        {"duplicate frame", wrap(R"({"name": "s.plist", "kind": "sheet", "texture": "s.png", "about": "y",
                          "frames": [{"name": "f.png", "size": [1, 1], "art": {}}, {"name": "f.png", "size": [2, 2], "art": {}}]})"),
         "duplicate frame \"f.png\""},
        {"empty range",
         wrap(
             R"({"name": "a_{n}.png", "each": {"n": [3, 1]}, "kind": "image", "about": "x", "size": [1, 1], "art": {}})"),
         "range of \"n\" is empty"},
        {"frame in two sheets",
         wrap(
             R"({"name": "a.plist", "kind": "sheet", "texture": "a.png", "about": "a", "frames": [{"name": "f.png", "size": [1, 1], "art": {}}]},
                 {"name": "b.plist", "kind": "sheet", "texture": "b.png", "about": "b", "frames": [{"name": "f.png", "size": [1, 1], "art": {}}]})"),
         "frame \"f.png\" is in another sheet too"},
        {"unknown placeholder",
         wrap(
             R"({"name": "a_{m}.png", "each": {"n": [1, 2]}, "kind": "image", "about": "x", "size": [1, 1], "art": {}})"),
         "unexpanded placeholders"},
        {"escaping the folder",
         wrap(R"({"name": "../a.png", "kind": "image", "about": "x", "size": [1, 1], "art": {}})"),
         "must be relative"},
        {"absolute",
         wrap(R"({"name": "/tmp/a.png", "kind": "image", "about": "x", "size": [1, 1], "art": {}})"),
         "must be relative"},
        {"font without source", wrap(R"({"name": "fonts/f.ttf", "kind": "font", "about": "x"})"),
         "missing \"source\""},
    };
    for (const Case& c : cases) {
        // EXPECT lets the loop go on, so one run reports every case that fails.
        std::string message = errorOf(c.text);
        EXPECT_NE(message.find(c.expected), std::string::npos) << c.what << ": got \"" << message << "\"";
    }
}

TEST(Manifest, TheProjectManifestListsEveryKind) {
    const auto& m = assettest::manifest();
    int images = 0, sheets = 0, sounds = 0, fonts = 0;
    for (const auto& a : m.assets) {
        // Each comparison adds 0 or 1, so one pass counts all four kinds.
        images += a.kind == AssetKind::Image;
        sheets += a.kind == AssetKind::Sheet;
        sounds += a.kind == AssetKind::Sound;
        fonts += a.kind == AssetKind::Font;
    }
    // Pictures and sounds have only a lower bound and may grow in number. Sheets and fonts are
    // counted exactly, so adding one means changing this test.
    EXPECT_GT(images, 100);
    EXPECT_EQ(sheets, 3);
    EXPECT_GT(sounds, 10);
    EXPECT_EQ(fonts, 1);
    // The lookup gives null for a name that is not listed.
    ASSERT_NE(m.find("fonts/yasashisa_gothic_bold_font.ttf"), nullptr);
    for (const char* sheet : {"chara_and_enemy.plist", "all_green.plist", "stage_open.plist"})
        EXPECT_NE(m.find(sheet), nullptr) << sheet;
}
