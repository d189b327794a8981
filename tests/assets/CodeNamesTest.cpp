// Every resource name the code can ask for is generated: the indexed names come from the code's
// own resource functions over their whole index range, the fixed names from the string literals
// of the sources.
#include "AssetsFixture.h"

#include "game/BalanceData.h"
#include "toolkit/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <regex>

using assettest::assetsDir;
using assettest::loadableNames;

namespace {

struct IndexedName {
    const char* function;
    // A std::function so that plain functions sit beside lambdas that fix a second argument, the
    // phase.
    std::function<std::string(int)> name;
    // -1 marks a function whose name ignores the index: the test calls it for 0 to kPhotos - 1 and
    // skips the check one past the end.
    int count;  ///< valid indexes are 0 .. count - 1; count itself answers an empty name
};

constexpr int kCharaTypes = STAGE_COUNT + 1;  // the ordinary hero and one rare hero per stage
constexpr int kPhotos = 12;

const std::vector<IndexedName>& indexedNames() {
    static const std::vector<IndexedName> names = {
        {"getResourceCharaName", getResourceCharaName, kCharaTypes},
        {"getResourceGeneratorName", getResourceGeneratorName, GENERATOR_COUNT},
        {"getResourceStageItemName", getResourceStageItemName, STAGE_COUNT},
        {"getResourceGeneratorItemNormalName", getResourceGeneratorItemNormalName, GENERATOR_COUNT},
        {"getResourceCaseItemNormalName", getResourceCaseItemNormalName, CASE_COUNT},
        {"getResourcePowerupItemNormalName (phase 0)",
         [](int s) { return getResourcePowerupItemNormalName(s, 0); }, STAGE_COUNT},
        {"getResourcePowerupItemNormalName (phase 1)",
         [](int s) { return getResourcePowerupItemNormalName(s, 1); }, STAGE_COUNT},
        {"getResourcePowerupItemNormalName (phase 2)",
         [](int s) { return getResourcePowerupItemNormalName(s, 2); }, STAGE_COUNT},
        {"getResourceEnemyItemName", getResourceEnemyItemName, ENEMY_KIND_COUNT},
        {"getResourceEnemyStandName", getResourceEnemyStandName, ENEMY_KIND_COUNT},
        {"getStatusCharaItemName", getStatusCharaItemName, kCharaTypes},
        {"getStatusCharaItemLockedName", getStatusCharaItemLockedName, kCharaTypes},
        {"getStatusPhotoItemName", getStatusPhotoItemName, kPhotos},
        {"getPhotoImageName", getPhotoImageName, kPhotos},
        {"getPhotoPortraitName", getPhotoPortraitName, kPhotos},
        // Names that do not depend on the index, over the range their callers use.
        {"getResourceHomeBgName", getResourceHomeBgName, -1},
        {"getShareImageName", getShareImageName, -1},
        {"getStatusPhotoItemLockedName", getStatusPhotoItemLockedName, -1},
    };
    return names;
}

// String literals that name a resource file, in code only (comments are cut first).
std::set<std::string> resourceLiterals(std::string text) {
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    // The whole literal must be a name: a lowercase letter first, optional folders, then a known
    // extension. "_stand.png" starts with an underscore and is left out, since it is just the tail
    // of a name.
    static const std::regex literal(
        R"re("([a-z][a-z0-9_]*(?:/[a-z0-9_]+)*\.(?:png|mp3|plist|ttf|wav|ogg))")re");
    // A space takes the comment's place so that the code on either side does not run together.
    text = std::regex_replace(text, comments, " ");
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
        out.insert((*it)[1]);
    return out;
}

// Names the code puts together with +, such as "tutorial" + std::to_string(n + 1) + ".png": each
// becomes a pattern with a number for every piece between the literals ("tutorial[0-9]*\.png").
std::set<std::string> composedNamePatterns(std::string text) {
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    // A literal counts as a middle piece just when it is made wholly of name characters; "cannot
    // load " holds spaces and so can't begin a name.
    static const std::regex fragment(R"([a-z0-9_/]+)");
    // The closing piece may be no more than the extension, as in ".png".
    static const std::regex last(R"([a-z0-9_/]*\.(?:png|mp3|plist|ttf))");
    // What lies between two pieces must be + expression +. Semicolons and quotes are barred, so a
    // match can't run on into another statement or skip over a literal.
    static const std::regex joined(R"(\s*\+[^;"]*\+\s*)");
    // Literals with just white space between them are joined by the compiler, so they add no
    // number: "share" ".png" gives share\.png.
    static const std::regex adjacent(R"(\s*)");
    text = std::regex_replace(text, comments, " ");
    std::set<std::string> out;
    std::vector<std::string> run;  // regex pieces of the name being put together
    size_t previousEnd = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
        std::string value = (*it)[1];
        std::string between = text.substr(previousEnd, static_cast<size_t>(it->position()) - previousEnd);
        // Set before any continue, so that the next gap is measured from this literal even when it
        // is rejected.
        previousEnd = static_cast<size_t>(it->position() + it->length());
        // A comma or other code in the gap ends the name: in ("menu", 20, "header.png") the run is
        // cleared before "header.png" starts its own.
        bool continues =
            !run.empty() && (std::regex_match(between, joined) || std::regex_match(between, adjacent));
        if (!continues)
            run.clear();
        if (!run.empty() && std::regex_match(between, joined))
            run.push_back("[0-9]*");
        bool isLast = std::regex_match(value, last);
        if (!isLast && !std::regex_match(value, fragment)) {
            run.clear();
            continue;
        }
        // The dot is escaped because the pieces become a regular expression, where a bare dot
        // would match any character.
        run.push_back(std::regex_replace(value, std::regex(R"(\.)"), "\\."));
        if (isLast) {
            // A single piece is a plain literal, which resourceLiterals covers. "tutorial" +
            // std::to_string(n + 1) + ".png" leaves three pieces and is reported as
            // tutorial[0-9]*\.png.
            if (run.size() > 1) {
                std::string pattern;
                for (const auto& piece : run)
                    pattern += piece;
                out.insert(pattern);
            }
            // A name with its extension is complete; a literal after it must start afresh.
            run.clear();
        }
    }
    return out;
}

}  // namespace

TEST(CodeNames, EveryIndexedResourceNameOfTheCodeIsGenerated) {
    const auto names = loadableNames();
    for (const IndexedName& f : indexedNames()) {
        int count = f.count < 0 ? kPhotos : f.count;
        for (int i = 0; i < count; ++i) {
            std::string name = f.name(i);
            // Stops the test at an empty name: the path below would then be the assets folder
            // itself.
            ASSERT_FALSE(name.empty()) << f.function << "(" << i << ")";
            EXPECT_TRUE(names.count(name))
                << f.function << "(" << i << ") = " << name << " is not in the manifest";
            // Being listed is not enough: the name has to be a file of its own, so a frame present
            // just inside a sheet would fail.
            EXPECT_TRUE(std::filesystem::is_regular_file(assetsDir() / name))
                << f.function << "(" << i << ") = " << name << " was not generated";
        }
        // The range above is the whole range: the next index has no name.
        if (f.count >= 0) {
            EXPECT_EQ(f.name(f.count), "") << f.function << " answers past the range the test covers";
        }
    }
    EXPECT_TRUE(names.count(getResourceTransCharaName()));
    EXPECT_TRUE(std::filesystem::is_regular_file(assetsDir() / getResourceTransCharaName()));
}

TEST(CodeNames, TheLiteralScanSeesCodeButNotComments) {
    auto found = resourceLiterals(R"(
        createSprite(this, "header.png", 4);   // not "comment.png"
        /* "block.png" */ playEffect("se_ok.mp3");
        label("fonts/yasashisa_gothic_bold_font.ttf"); numbered("enemy_", i, "_stand.png");)");
    EXPECT_EQ(found,
              (std::set<std::string>{"header.png", "se_ok.mp3", "fonts/yasashisa_gothic_bold_font.ttf"}));
}

// Two numbers in one name, a literal pair with no +, a message with spaces and a name in a comment
// are the cases that the scan must tell apart.
TEST(CodeNames, TheComposedNameScanTurnsConcatenationsIntoPatterns) {
    auto found = composedNamePatterns(R"(
        auto page = createSprite(this, "tutorial" + std::to_string(n + 1) + ".png", 11);
        frames.push_back("enemy_" + std::to_string(type + 1) + "_walk_" + std::to_string(k) + ".png");
        playEffect("se_enemy_attack_" + n + ".mp3");  // "comment_" + x + ".png"
        std::string share = "share" ".png";
        log("cannot load " + name + ".png");
        createLabel(this, "menu", 20, "header.png");)");
    EXPECT_EQ(found, (std::set<std::string>{"tutorial[0-9]*\\.png", "enemy_[0-9]*_walk_[0-9]*\\.png",
                                            "se_enemy_attack_[0-9]*\\.mp3", "share\\.png"}));
}

TEST(CodeNames, EveryNameTheSourcesPutTogetherMatchesAGeneratedFamily) {
    const auto names = loadableNames();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(POMUTA_TEST_SOURCE_DIR)) {
        auto ext = entry.path().extension();
        // Both source scans look at .cpp and .h files alone; other files in the tree are passed
        // over.
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        for (const std::string& pattern : composedNamePatterns(assettest::readFile(entry.path()))) {
            std::regex re(pattern);
            // One matching name is enough. This shows that the family exists, not that each number
            // the code may form has its file.
            bool any = std::any_of(names.begin(), names.end(),
                                   [&](const std::string& n) { return std::regex_match(n, re); });
            EXPECT_TRUE(any) << entry.path().string() << " puts together names like " << pattern
                             << ", and the manifest has none";
        }
    }
}

TEST(CodeNames, EveryResourceNameWrittenInTheSourcesIsInTheManifest) {
    const auto names = loadableNames();
    // Collects distinct names over all files, so the check at the end counts names and not uses.
    std::set<std::string> seen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(POMUTA_TEST_SOURCE_DIR)) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        for (const std::string& name : resourceLiterals(assettest::readFile(entry.path()))) {
            seen.insert(name);
            EXPECT_TRUE(names.count(name))
                << entry.path().string() << " asks for \"" << name << "\", which the manifest does not list";
        }
    }
    // A scan that finds nothing would prove nothing; the toolkit alone names several files.
    EXPECT_GE(seen.size(), 3u);
}
