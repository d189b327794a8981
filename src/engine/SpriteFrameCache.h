#pragma once
// Sprite frames by name, filled from frame sheets in the common plist format (formats 0 to 3:
// packed, trimmed and rotated frames). The sheet's image is named by its metadata
// ("textureFileName"), else it is the plist's name with ".png"; it is looked up beside the plist.
// A missing or broken sheet is logged once and adds nothing. Adding a sheet again is harmless.
// Main thread only; one instance for the process.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pugi {
class xml_node;
}

namespace engine {

class SpriteFrame;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Loads the sheet unless it is loaded; true when its frames are in the cache.
    bool addSpriteFramesWithFile(const std::string& plist);
    /// Parses a sheet given as text; frames use `textureName` (resolved through FileUtils).
    bool addSpriteFramesWithString(const std::string& plistText, const std::string& textureName,
                                   const std::string& sheetKey);
    void removeSpriteFramesFromFile(const std::string& plist);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrames();
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

private:
    SpriteFrameCache() = default;
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void removeSpriteFrameByName(const std::string& name);
    /// The frames of a parsed sheet, its top <dict> by key.
    bool addFrames(const std::unordered_map<std::string, pugi::xml_node>& root,
                   const std::string& textureName, const std::string& sheetKey);

    std::unordered_map<std::string, SpriteFrame*> frames_;
    std::unordered_map<std::string, std::vector<std::string>> sheets_;  // sheet -> its frame names
};

}  // namespace engine
