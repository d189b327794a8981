/*
 * Maps resource names to loaded textures: a hit needs no file lookup, a miss resolves the path,
 * loads the image and keeps one reference until removeAllTextures().
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace engine {

TextureCache::~TextureCache() {
    removeAllTextures();
}

Texture* TextureCache::addImage(const std::string& name) {
    if (name.empty())
        return nullptr;
    auto it = textures_.find(name);
    if (it != textures_.end())
        return it->second;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        logOnce("image:" + name, "image not found: " + name);
        return nullptr;
    }
    Texture* t = Texture::createWithFile(name, path);
    if (!t)
        return nullptr;
    // createWithFile() hands back an autoreleased texture; without this reference the map would
    // soon hold a dangling pointer.
    t->retain();
    textures_[name] = t;
    return t;
}

bool TextureCache::imageExists(const std::string& name) {
    return !name.empty() && !FileUtils::getInstance()->fullPathForFilename(name).empty();
}

void TextureCache::removeAllTextures() {
    // Releases from a local map, so textures_ is already empty if a release leads back to the
    // cache.
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& [name, t] : all)
        t->release();
}

}  // namespace engine
