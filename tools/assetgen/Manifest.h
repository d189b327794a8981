#pragma once
// The asset manifest: every resource file the game asks for, read from assets/manifest.json.
// Entries with an "each" block stand for a family of names ("chara_{n}.png" for n = 1..11); the
// reader expands them, so callers only ever see concrete names. Used by the generator and by the
// asset tests; a plain value type, no threads involved.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {

enum class AssetKind { Image, Sheet, Sound, Font };

/// A picture inside a frame sheet; its size is the untrimmed (source) size in points.
struct Frame {
    std::string name;
    int width = 0;
    int height = 0;
    nlohmann::json art;
};

struct Asset {
    std::string name;  ///< file name relative to the assets folder
    AssetKind kind = AssetKind::Image;
    std::string about;  ///< what the art shows, for people
    int width = 0;      ///< images: size in design points (one pixel per point)
    int height = 0;
    nlohmann::json art;   ///< images and frames: drawing style and its parameters
    std::string texture;  ///< sheets: the packed texture file beside the plist
    std::vector<Frame> frames;
    nlohmann::json synth;     ///< sounds: how to synthesize it
    std::string source;       ///< fonts: the system file copied under `name`
    std::string licence;      ///< fonts: licence file copied beside it
    std::string licenceName;  ///< fonts: the copy's name
};

class ManifestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Manifest {
    std::vector<Asset> assets;

    const Asset* find(const std::string& name) const;
    /// Every file the generator writes: images, sheets and their textures, sounds, fonts, licences.
    std::vector<std::string> fileNames() const;
    /// Every frame name of every sheet.
    std::set<std::string> frameNames() const;
};

/// Throws ManifestError naming the entry when the text is not a valid manifest (bad JSON, missing
/// or mistyped fields, a duplicate name, an empty range).
Manifest parseManifest(const std::string& text);
Manifest loadManifest(const std::filesystem::path& path);

/// Replaces "{v}", "{v+K}" and "{v-K}" of the given variables in every string of the value; a
/// string that is nothing but one placeholder becomes a number. Exposed for the tests.
nlohmann::json substitute(const nlohmann::json& value, const std::vector<std::pair<std::string, int>>& vars);

}  // namespace assetgen
