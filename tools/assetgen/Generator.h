#pragma once
// Produces every file of a manifest into an output folder: pictures, frame sheets with their
// textures, sounds, the font and its licence. The work is spread over a few threads; each file
// depends only on its own entry, so the bytes never depend on the order or the thread count.
// Files that an earlier run wrote but the manifest no longer lists are removed (the run keeps its
// list in OUT/.assetgen-files); nothing else in the folder is touched.

#include "Manifest.h"

#include <filesystem>
#include <functional>
#include <string>

namespace assetgen {

struct GenerateOptions {
    unsigned threads = 4;
    /// Called once per finished asset with the count done and the total, from worker threads.
    std::function<void(size_t done, size_t total, const std::string& name)> progress;
};

/// Throws std::runtime_error naming the asset whose file could not be made.
void generate(const Manifest& manifest, const std::filesystem::path& outDir, const GenerateOptions& options);

/// The font file the pictures' captions are drawn with: the source of the first font entry, or
/// empty when the manifest lists none.
std::string captionFont(const Manifest& manifest);

}  // namespace assetgen
