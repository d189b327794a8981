#pragma once
// Shared by the asset tests: where the generated assets are, the manifest read once, and small
// file helpers.

#include "Manifest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace assettest {

inline const std::filesystem::path& assetsDir() {
    static const std::filesystem::path dir = POMUTA_TEST_ASSETS_DIR;
    return dir;
}

inline const assetgen::Manifest& manifest() {
    static const assetgen::Manifest m = assetgen::loadManifest(POMUTA_TEST_MANIFEST);
    return m;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Every name the game may load: the files of the manifest and the frames of its sheets.
inline std::set<std::string> loadableNames() {
    std::set<std::string> names = manifest().frameNames();
    for (const std::string& f : manifest().fileNames())
        names.insert(f);
    return names;
}

}  // namespace assettest
