// Every image name that the resource functions build names a file that the build generates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "toolkit/Texts.h"

namespace {

namespace fs = std::filesystem;

// $POMUTA_ASSETS_DIR, else the generated assets/ folder of the build tree this binary lives in.
fs::path generatedAssets() {
    // An empty variable counts as unset and falls through to the search. A set value is returned
    // unchecked, so a wrong folder shows up later as missing files.
    if (const char* dir = std::getenv("POMUTA_ASSETS_DIR"); dir != nullptr && dir[0] != '\0') {
        return dir;
    }
    std::error_code ec;
    // On Linux this link names the running binary. If it cannot be read, ec is set, the loop is
    // skipped and the empty path fails the test's first assertion.
    fs::path at = fs::read_symlink("/proc/self/exe", ec).parent_path();
    // Looks in at most five folders, the binary's own first: /b/tests/x is tried as /b/tests, then
    // /b, then the root.
    for (int up = 0; up < 5 && !ec && !at.empty(); ++up) {
        // A separate error code, because a failed probe stored in ec would end the climb.
        std::error_code missing;
        if (fs::is_regular_file(at / "assets" / "transparent.png", missing)) {
            return at / "assets";
        }
        // The root is its own parent, so climbing on would only probe it again.
        if (at == at.root_path()) {
            break;
        }
        at = at.parent_path();
    }
    return {};
}

TEST(TextsAssets, EveryResourceNameIsAGeneratedFile) {
    const fs::path assets = generatedAssets();
    ASSERT_FALSE(assets.empty()) << "no generated assets/ folder (target pomuta_assets)";

    std::vector<std::string> names = {getResourceTransCharaName(), getResourceHomeBgName(0),
                                      getShareImageName(0), getStatusPhotoItemLockedName(0)};
    struct Family {
        std::string (*name)(int);
        int count;
    };
    const std::vector<Family> families = {
        {getResourceCharaName, 11},
        {getResourceGeneratorName, 5},
        {getResourceStageItemName, 10},
        {getResourceGeneratorItemNormalName, 5},
        {getResourceCaseItemNormalName, 5},
        {getResourceEnemyItemName, 6},
        {getResourceEnemyStandName, 6},
        {getStatusCharaItemName, 11},
        {getStatusCharaItemLockedName, 11},
        {getStatusPhotoItemName, 12},
        {getPhotoImageName, 12},
        {getPhotoPortraitName, 12},
    };
    for (const Family& family : families) {
        for (int i = 0; i < family.count; ++i) {
            names.push_back(family.name(i));
        }
    }
    for (int stage = 0; stage < 10; ++stage) {
        for (int phase = 0; phase < 3; ++phase) {
            names.push_back(getResourcePowerupItemNormalName(stage, phase));
        }
    }
    for (const std::string& name : names) {
        // An empty name is the answer for an index out of range, and joined to the folder it would
        // name the folder itself.
        ASSERT_FALSE(name.empty());
        std::error_code ec;
        EXPECT_TRUE(fs::is_regular_file(assets / name, ec)) << name << " is not in " << assets;
    }
}

}  // namespace
