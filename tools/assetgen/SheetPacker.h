#pragma once
// Packs the frames of one frame sheet into a texture and writes the plist that describes it, in
// the common XML property-list format: per frame its rectangle in the texture, the offset of the
// trimmed picture from the centre of its source, "rotated" (always false here), the trimmed
// rectangle inside the source and the source size. Transparent borders are trimmed; frames are
// placed on shelves, tallest first, two pixels apart.

#include "Canvas.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace assetgen {

struct SheetFrame {
    std::string name;
    std::unique_ptr<Canvas> picture;  ///< drawn at the source size
};

struct PackedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  ///< in the texture
    int trimX = 0, trimY = 0;                 ///< top-left of the trimmed rect inside the source
    int sourceWidth = 0, sourceHeight = 0;
    int offsetX = 0, offsetY = 0;  ///< trimmed centre minus source centre, y up
};

struct PackedSheet {
    int width = 0, height = 0;
    std::vector<PackedFrame> frames;  ///< in the order given
};

/// Packs, writes `texturePath` and `plistPath`; the plist names the texture by its file name.
PackedSheet packSheet(const std::vector<SheetFrame>& frames, const std::filesystem::path& texturePath,
                      const std::filesystem::path& plistPath);

}  // namespace assetgen
