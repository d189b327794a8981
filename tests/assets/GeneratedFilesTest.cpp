/*
 * Holds the files on disk against the manifest that describes them: presence, decoding, sizes,
 * packing and loudness. The tests walk the manifest and not the folder, so a stray extra file goes
 * unnoticed. Pictures and sheets are read with SDL_image and pugixml alone, and the sheets are
 * then loaded once more through the engine's own frame cache, which must agree on the sizes. Tests
 * that call SDL_image or SDL_mixer directly start the library and shut it down themselves.
 */
#include "AssetsFixture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/backend/null/NullBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

using assetgen::AssetKind;
using assettest::assetsDir;
using assettest::manifest;

namespace {

// A place in the texture, in pixels from the top left. The right and bottom edges are exclusive: x
// + w is the first column outside.
struct Rect {
    int x, y, w, h;
};

// Collects the integers of a plist string in order: "{{2,3},{10,20}}" gives 2, 3, 10, 20. Any
// character but a digit or a minus ends a number, so "1.5" would give 1 and 5, and a minus with no
// digits makes std::stoi throw.
std::vector<int> numbersIn(const std::string& s) {
    std::vector<int> out;
    std::string digits;
    // The added comma ends a number that stands last; without it "12" would stay in digits and
    // never be pushed.
    for (char c : s + ",") {
        if (c == '-' || (c >= '0' && c <= '9')) {
            digits += c;
        } else if (!digits.empty()) {
            out.push_back(std::stoi(digits));
            digits.clear();
        }
    }
    return out;
}

// The values of one plist <dict>, by key.
std::map<std::string, pugi::xml_node> dictOf(pugi::xml_node dict) {
    std::map<std::string, pugi::xml_node> out;
    // Keys and values alternate as siblings, so the value is the node right after its key. The
    // search for the next "key" steps over that value. An empty node gives an empty map, and a
    // repeated key keeps its last value.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        out[k.text().as_string()] = k.next_sibling();
    return out;
}

// Whether some pixel of the rectangle is not fully transparent.
bool hasInk(SDL_Surface* surface, int x0, int y0, int w, int h) {
    // RGBA32 fixes the byte order in memory on every platform, which puts alpha at byte 4 * x + 3.
    // A failed conversion counts as no ink. The rectangle is not clipped here, so callers must
    // keep it inside the surface.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba)
        return false;
    bool ink = false;
    for (int y = y0; y < y0 + h && !ink; ++y) {
        // Rows start pitch bytes apart, which can be more than 4 bytes times the width.
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = x0; x < x0 + w && !ink; ++x)
            ink = row[4 * x + 3] != 0;
    }
    SDL_FreeSurface(rgba);
    return ink;
}

}  // namespace

TEST(GeneratedAssets, EveryFileOfTheManifestExists) {
    for (const std::string& name : manifest().fileNames()) {
        auto path = assetsDir() / name;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name << " missing from " << assetsDir();
        // file_size throws for a missing file, so absence is turned into size 0 and the loop goes
        // on to report the other names.
        EXPECT_GT(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0u, 0u) << name;
    }
}

TEST(GeneratedAssets, EveryPictureDecodesAtItsManifestSize) {
    // IMG_Init returns the formats that are ready, so the PNG bit has to be picked out of the
    // result.
    ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0) << IMG_GetError();
    for (const auto& a : manifest().assets) {
        if (a.kind != AssetKind::Image)
            continue;
        SDL_Surface* s = IMG_Load((assetsDir() / a.name).c_str());
        ASSERT_NE(s, nullptr) << a.name << ": " << IMG_GetError();
        EXPECT_EQ(s->w, a.width) << a.name;
        EXPECT_EQ(s->h, a.height) << a.name;
        // Only the transparent picture may be empty; anything else drew nothing by mistake.
        bool meantEmpty = a.art.value("style", "") == "transparent";
        // The comparison works both ways: a picture of the transparent style with a single visible
        // pixel fails too.
        EXPECT_EQ(hasInk(s, 0, 0, s->w, s->h), !meantEmpty) << a.name;
        SDL_FreeSurface(s);
    }
    IMG_Quit();
}

TEST(GeneratedAssets, EveryFrameSheetIsAPackedPlistSheetOfItsManifestFrames) {
    ASSERT_NE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, 0);
    for (const auto& a : manifest().assets) {
        if (a.kind != AssetKind::Sheet)
            continue;
        SCOPED_TRACE(a.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((assetsDir() / a.name).c_str())) << "the plist does not parse";
        // The maps hold nodes that point into doc, so doc has to live as long as they do.
        auto root = dictOf(doc.child("plist").child("dict"));
        // Checked before the lookups below, because operator[] would quietly add an empty node for
        // a missing key.
        ASSERT_TRUE(root.count("frames") && root.count("metadata"));
        auto meta = dictOf(root["metadata"]);
        EXPECT_EQ(std::string(meta["textureFileName"].text().as_string()), a.texture);
        std::vector<int> sheetSize = numbersIn(meta["size"].text().as_string());
        ASSERT_EQ(sheetSize.size(), 2u);

        SDL_Surface* tex = IMG_Load((assetsDir() / a.texture).c_str());
        ASSERT_NE(tex, nullptr) << IMG_GetError();
        EXPECT_EQ(tex->w, sheetSize[0]);
        EXPECT_EQ(tex->h, sheetSize[1]);

        std::map<std::string, const assetgen::Frame*> expected;
        for (const auto& f : a.frames)
            expected[f.name] = &f;
        std::vector<std::pair<std::string, Rect>> placed;
        auto frames = dictOf(root["frames"]);
        // Names are unique in both maps. Equal counts, together with the check that each placed
        // frame is expected, mean that the two sets of names are the same.
        EXPECT_EQ(frames.size(), expected.size()) << "frame count";
        for (const auto& [name, node] : frames) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(expected.count(name)) << "a frame the manifest does not list";
            auto f = dictOf(node);
            std::vector<int> r = numbersIn(f["frame"].text().as_string());
            std::vector<int> src = numbersIn(f["sourceSize"].text().as_string());
            std::vector<int> trim = numbersIn(f["sourceColorRect"].text().as_string());
            std::vector<int> off = numbersIn(f["offset"].text().as_string());
            // The lengths are asserted first because everything below indexes these vectors
            // directly.
            ASSERT_EQ(r.size(), 4u);
            ASSERT_EQ(src.size(), 2u);
            ASSERT_EQ(trim.size(), 4u);
            ASSERT_EQ(off.size(), 2u);
            // A plist boolean is an empty element such as <false/>, so the value is the tag's name
            // and not its text.
            EXPECT_STREQ(f["rotated"].name(), "false");
            // Inside the texture, and the trimmed part lies inside its source.
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= tex->w &&
                        r[1] + r[3] <= tex->h);
            EXPECT_EQ(src[0], expected[name]->width);
            EXPECT_EQ(src[1], expected[name]->height);
            EXPECT_EQ(trim[2], r[2]);
            EXPECT_EQ(trim[3], r[3]);
            EXPECT_TRUE(trim[0] >= 0 && trim[1] >= 0 && trim[0] + trim[2] <= src[0] &&
                        trim[1] + trim[3] <= src[1]);
            // The offset moves the trimmed centre back to where it was in the source (y up).
            EXPECT_EQ(2 * off[0], 2 * trim[0] + trim[2] - src[0]);
            EXPECT_EQ(2 * off[1], src[1] - 2 * trim[1] - trim[3]);
            // The EXPECT above does not stop the test, so the right and bottom edges are tested
            // again before hasInk reads the pixels.
            if (r.size() == 4 && r[0] + r[2] <= tex->w && r[1] + r[3] <= tex->h) {
                EXPECT_TRUE(hasInk(tex, r[0], r[1], r[2], r[3])) << "the frame is empty";
            }
            placed.push_back({name, {r[0], r[1], r[2], r[3]}});
        }
        // Compares each pair once. Quadratic in the number of frames.
        for (size_t i = 0; i < placed.size(); ++i) {
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const Rect& p = placed[i].second;
                const Rect& q = placed[j].second;
                // Two rectangles are apart when one ends before the other begins on either axis.
                // Touching edges are allowed: x = 0 with w = 10 lies clear of x = 10.
                bool apart = p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
                EXPECT_TRUE(apart) << placed[i].first << " overlaps " << placed[j].first;
            }
        }
        SDL_FreeSurface(tex);
    }
    IMG_Quit();
}

TEST(GeneratedAssets, NumberedFramesRunFromOneWithoutAGap) {
    // Animations take frames 1, 2, ... up to the first missing number, so a gap would cut them short.
    const std::regex numbered(R"((.*[^0-9])([0-9]+)\.png)");
    for (const auto& a : manifest().assets) {
        std::map<std::string, std::set<int>> families;
        for (const auto& f : a.frames) {
            // The character before the number must not be a digit, so "walk_12.png" splits into
            // "walk_" and 12 and not into "walk_1" and 2. Names without a number before the
            // extension are left out.
            std::smatch m;
            if (std::regex_match(f.name, m, numbered))
                families[m[1].str()].insert(std::stoi(m[2].str()));
        }
        for (const auto& [prefix, numbers] : families) {
            EXPECT_EQ(*numbers.begin(), 1) << a.name << ": " << prefix << "N.png does not start at 1";
            // The set is sorted and free of duplicates, so from 1 upwards the largest number
            // equals the count only without a gap: 1, 2, 4 has largest 4 but count 3.
            EXPECT_EQ(*numbers.rbegin(), static_cast<int>(numbers.size()))
                << a.name << ": " << prefix << "N.png has a gap";
        }
    }
}

TEST(GeneratedAssets, TheEngineFindsEveryFrameAtItsSourceSize) {
    engine::Director::getInstance()->setBackend(std::make_unique<engine::NullBackend>());
    // Set before the first sheet is loaded, since the sheets are asked for by their manifest
    // names, without the folder.
    engine::FileUtils::getInstance()->setResourceRoot(assetsDir().string());
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (const auto& a : manifest().assets) {
        if (a.kind != AssetKind::Sheet)
            continue;
        ASSERT_TRUE(cache->addSpriteFramesWithFile(a.name)) << a.name;
        for (const auto& f : a.frames) {
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(f.name);
            ASSERT_NE(frame, nullptr) << f.name;
            EXPECT_FLOAT_EQ(frame->getOriginalSize().width, static_cast<float>(f.width)) << f.name;
            EXPECT_FLOAT_EQ(frame->getOriginalSize().height, static_cast<float>(f.height)) << f.name;
        }
    }
}

TEST(GeneratedAssets, EverySoundLoadsByNameAsMusicAndAsEffect) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound device needed, the decoders are the same
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_NE(Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3, 0) << Mix_GetError();
    // The default format has signed 16-bit samples. Mix_LoadWAV converts to the format opened
    // here, and the peak search below relies on that.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    for (const auto& a : manifest().assets) {
        if (a.kind != AssetKind::Sound)
            continue;
        std::string path = (assetsDir() / a.name).string();
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        ASSERT_NE(music, nullptr) << a.name << ": " << Mix_GetError();
        EXPECT_EQ(Mix_GetMusicType(music), MUS_MP3) << a.name;
        // The duration is -1 when it cannot be told, which lies outside both ranges below and so
        // fails.
        double seconds = Mix_MusicDuration(music);
        bool isMusic = a.name.find("_bgm") != std::string::npos;
        // Music loops for a while; effects are short.
        if (isMusic) {
            EXPECT_TRUE(seconds > 5 && seconds < 30) << a.name << " lasts " << seconds << " s";
        } else {
            EXPECT_TRUE(seconds > 0.02 && seconds < 3) << a.name << " lasts " << seconds << " s";
        }
        Mix_FreeMusic(music);
        // Despite its name this call decodes MP3 as well, and it holds the whole sound in memory.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << a.name << ": " << Mix_GetError();
        // Some sample must be loud enough to hear.
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        int peak = 0;
        // alen counts bytes, so half of it is the number of samples, both channels together.
        // Samples are widened to int before abs, as 32768 does not fit in 16 bits.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // Full scale is 32767, so the loudest sample must pass about 9 percent of it.
        EXPECT_GT(peak, 3000) << a.name;
        Mix_FreeChunk(chunk);
    }
    // Shut down in the reverse order of the start.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}
