/*
 * Turns plist frame sheets into named sprite frames and keeps them for lookup. A sheet from a file
 * or a string is parsed into key-to-node maps, then addFrames loads its image and builds a frame
 * from each usable entry. Two tables work together: frames_ holds one reference per name, and
 * sheets_ records which names a sheet added, so that the sheet can be removed as a whole and is
 * not read twice from its file.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// The numbers of "{{x,y},{w,h}}" or "{x,y}" in order.
std::vector<float> numbersIn(const std::string& s) {
    // "{{2,3},{10,20}}" gives 2, 3, 10, 20. Braces and commas are skipped, not checked, so callers
    // test the count.
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            if (end == p) {
                // A lone sign or dot converts to nothing; stepping over it keeps the loop from
                // standing still.
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

using Dict = std::unordered_map<std::string, pugi::xml_node>;

// <dict> as key -> value node.
Dict dictOf(const pugi::xml_node& dict) {
    Dict out;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        // In a plist the value is the element right after its key. A key with nothing after it is
        // left out, and of duplicate keys the last wins. A null node gives an empty map.
        pugi::xml_node v = k.next_sibling();
        if (v)
            out[k.text().as_string()] = v;
    }
    return out;
}

std::string textOf(const Dict& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? std::string() : std::string(it->second.text().as_string());
}

float numberOf(const Dict& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? 0.0f : it->second.text().as_float();
}

bool boolOf(const Dict& d, const char* key) {
    auto it = d.find(key);
    // A plist boolean is the element's name, <true/> or <false/>, not its text. A missing key
    // reads as false.
    return it != d.end() && std::string(it->second.name()) == "true";
}

// Inside the texture's coordinate range and not negative.
bool usable(const Rect& r) {
    const float v[4] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
    for (float x : v) {
        // The finite test is needed because NaN would pass both comparisons.
        if (!std::isfinite(x) || x < 0 || x > 65536)
            return false;
    }
    return true;
}

// A frame's keys for its rectangle "{{x,y},{w,h}}", offset and source size "{x,y}", rotation.
struct FrameKeys {
    const char* rect;
    const char* offset;
    const char* sourceSize;
    const char* rotated;
};
constexpr FrameKeys kFormat3Keys{"textureRect", "spriteOffset", "spriteSourceSize", "textureRotated"};
constexpr FrameKeys kFormat1Keys{"frame", "offset", "sourceSize", "rotated"};

void readFrame(const Dict& f, const FrameKeys& keys, Rect& rect, Vec2& offset, Size& original,
               bool& rotated) {
    const auto r = numbersIn(textOf(f, keys.rect));
    const auto o = numbersIn(textOf(f, keys.offset));
    const auto s = numbersIn(textOf(f, keys.sourceSize));
    // A value with the wrong count of numbers leaves the caller's default in place.
    if (r.size() == 4)
        rect = {r[0], r[1], r[2], r[3]};
    if (o.size() == 2)
        offset = {o[0], o[1]};
    if (s.size() == 2)
        original = {s[0], s[1]};
    rotated = boolOf(f, keys.rotated);
}

// False, logged, when the text is not XML.
bool parseSheet(pugi::xml_document& doc, const std::string& text, const std::string& sheetKey) {
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    if (!parsed)
        logOnce("plist:" + sheetKey, "broken frame sheet " + sheetKey + ": " + parsed.description());
    return static_cast<bool>(parsed);
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // Keeps the slash, so a file name can be appended directly: "ui/menu.plist" gives "ui/", and
    // "menu.plist" gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use and never deleted, so no frames are released during static destruction.
    static auto* cache = new SpriteFrameCache();
    return cache;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // Compares the name exactly as it was given when the sheet was added; another spelling of the
    // same path counts as another sheet.
    return sheets_.count(plist) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist))
        return true;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        logOnce("plist:" + plist, "frame sheet not found: " + plist);
        return false;
    }
    const auto text = FileUtils::getStringFromFile(path);
    if (!text) {
        logOnce("plist:" + plist, "cannot read frame sheet " + path);
        return false;
    }
    pugi::xml_document doc;
    if (!parseSheet(doc, *text, plist))
        return false;
    const Dict root = dictOf(doc.child("plist").child("dict"));
    // "ui/menu.plist" falls back to "ui/menu.png". A name in the metadata replaces it and is taken
    // relative to the sheet's directory, so "menu2.png" becomes "ui/menu2.png".
    std::string texture = plist.substr(0, plist.find_last_of('.')) + ".png";
    auto meta = root.find("metadata");
    if (meta != root.end()) {
        const auto m = dictOf(meta->second);
        std::string name = textOf(m, "textureFileName");
        if (name.empty())
            name = textOf(m, "realTextureFileName");
        if (!name.empty())
            texture = directoryOf(plist) + name;
    }
    return addFrames(root, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithString(const std::string& plistText, const std::string& textureName,
                                                 const std::string& sheetKey) {
    pugi::xml_document doc;
    if (!parseSheet(doc, plistText, sheetKey))
        return false;
    // Nothing here asks whether the key is loaded: adding a sheet again under its key replaces the
    // frames of the same names.
    return addFrames(dictOf(doc.child("plist").child("dict")), textureName, sheetKey);
}

bool SpriteFrameCache::addFrames(const Dict& root, const std::string& textureName,
                                 const std::string& sheetKey) {
    auto framesIt = root.find("frames");
    if (framesIt == root.end()) {
        logOnce("plist:" + sheetKey, "frame sheet " + sheetKey + " has no frames");
        return false;
    }
    Texture* texture = Director::getInstance()->getTextureCache()->addImage(textureName);
    if (!texture) {
        logOnce("plist-texture:" + sheetKey, "frame sheet " + sheetKey + " has no image " + textureName);
        return false;
    }
    // The entry is made after the frames and the image are found, so a sheet that failed does not
    // count as loaded and can be tried again. One whose frames were all skipped does count.
    std::vector<std::string>& names = sheets_[sheetKey];
    for (pugi::xml_node k = framesIt->second.child("key"); k; k = k.next_sibling("key")) {
        const std::string name = k.text().as_string();
        const auto f = dictOf(k.next_sibling());
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        // Each format has its own keys; reading by them spares trusting the format number.
        if (f.count(kFormat3Keys.rect)) {
            readFrame(f, kFormat3Keys, rect, offset, original, rotated);
        } else if (f.count(kFormat1Keys.rect)) {
            readFrame(f, kFormat1Keys, rect, offset, original, rotated);
        } else {
            // The oldest layout has plain numbers under separate keys. The sign of the original
            // size is dropped, so -64 reads as 64.
            rect = {numberOf(f, "x"), numberOf(f, "y"), numberOf(f, "width"), numberOf(f, "height")};
            offset = {numberOf(f, "offsetX"), numberOf(f, "offsetY")};
            original = {std::abs(numberOf(f, "originalWidth")), std::abs(numberOf(f, "originalHeight"))};
        }
        // A missing or unusable source size means the frame is treated as untrimmed. Written as a
        // negated test so that NaN falls in here too.
        if (!(original.width > 0 && original.height > 0 && std::isfinite(original.width) &&
              std::isfinite(original.height)))
            original = rect.size;
        if (!usable(rect) || !std::isfinite(offset.x) || !std::isfinite(offset.y)) {
            logOnce("plist-frame:" + sheetKey + ":" + name,
                    "frame sheet " + sheetKey + ": frame " + name + " has an unusable rectangle; skipped");
            // One bad entry costs that frame alone; the rest of the sheet still loads.
            continue;
        }
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        // The frame is autoreleased, so the reference taken here is what keeps it.
        addSpriteFrame(frame, name);
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end())
        return;
    // Removal goes by name, whichever sheet set that name last. Names already gone are passed
    // over, so duplicates in the list do not matter.
    for (const std::string& name : it->second)
        removeSpriteFrameByName(name);
    sheets_.erase(it);
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // Retained before the old one is released: adding the same frame again under its name could
    // otherwise destroy it in between.
    frame->retain();
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end())
        return;
    // Sprites showing the frame hold their own reference and keep it. The sheet still counts as
    // loaded, so adding its file again does not bring this frame back.
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& [name, f] : frames_)
        f->release();
    frames_.clear();
    // Forgetting the sheets as well lets the next add read them again; otherwise it would return
    // true with no frames in the cache.
    sheets_.clear();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The cache keeps ownership; a caller that needs the frame beyond its removal must retain it.
    return it == frames_.end() ? nullptr : it->second;
}

}  // namespace engine
