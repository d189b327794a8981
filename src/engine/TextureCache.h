#pragma once
// Textures by resource name ("bg.png"), resolved through FileUtils and loaded once. A missing or
// unreadable image is logged once and answered with null. Main thread; owned by the Director.

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Texture;

class TextureCache {
public:
    ~TextureCache();

    Texture* addImage(const std::string& name);
    /// Whether the name is an image file that exists (without loading it).
    static bool imageExists(const std::string& name);
    void removeAllTextures();

private:
    std::unordered_map<std::string, Texture*> textures_;
};

}  // namespace engine
