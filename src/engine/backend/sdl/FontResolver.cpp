/*
 * Resolves a font name to a path once and then answers from the cache, fallback results included,
 * so a missing bundled font is reported once per name.
 */
#include "engine/backend/sdl/FontResolver.h"

#include <cstdio>

#include "engine/FileUtils.h"

namespace engine {

FontResolver::FontResolver(std::string fallback) : fallback_(std::move(fallback)) {}

const std::string& FontResolver::resolve(const std::string& fontName, bool ttf) {
    // The prefix keeps a bundled file and a system family of the same name apart.
    const std::string key = (ttf ? "ttf:" : "sys:") + fontName;
    auto it = cache_.find(key);
    if (it != cache_.end())
        return it->second;

    std::string path;
    if (ttf) {
        path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (path.empty())
            std::fprintf(stderr, "pomuta: font %s is missing, using the bundled font\n", fontName.c_str());
    } else if (!fontName.empty()) {
        path = findSystemFont(fontName);
    }
    if (path.empty())
        path = fallback_;
    // References into an unordered_map survive later insertions, so earlier results stay valid.
    return cache_.emplace(key, path).first->second;
}

}  // namespace engine
