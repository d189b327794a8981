// Frame sheets come from files on disk; a damaged one must be refused or read, never crash.
// The input is the plist text; the sheet's image is a real (header-only) PNG in a temporary root.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

void prepare() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const auto dir = std::filesystem::temp_directory_path() / "pomuta-fuzz-sheet";
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / "sheet.png", std::ios::binary);
    const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,  0, 0,
                                 13,   'I', 'H', 'D', 'R',  0,    0,    0,    64, 0, 0,
                                 0,    64,  8,   6,   0,    0,    0,    0,    0,  0, 0};
    out.write(reinterpret_cast<const char*>(png), sizeof png);
    engine::FileUtils::getInstance()->setResourceRoot(dir.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    prepare();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    if (cache->addSpriteFramesWithString(text, "sheet.png", "fuzz.plist")) {
        // Whatever frames it produced must make sprites that can be drawn.
        engine::Sprite* s = engine::Sprite::createWithSpriteFrameName("a.png");
        if (s)
            s->setFlippedX(true);
    }
    cache->removeSpriteFramesFromFile("fuzz.plist");
    cache->removeSpriteFrames();
    engine::AutoreleasePool::getInstance()->clear();
    return 0;
}
