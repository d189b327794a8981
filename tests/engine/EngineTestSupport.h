#pragma once
// Shared fixture of the engine-layer tests: a fresh null backend, a resource root in a temporary
// directory where tests write the images and sheets they need, a running scene, and the stepped
// frame clock. TearDown ends the scene and empties the caches, so no test sees another's state.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/backend/null/NullBackend.h"
#include "support/TempDir.h"

namespace enginetest {

/// The start of a PNG file: signature and IHDR, enough for the null backend to know the size.
inline void writePngHeader(const std::string& path, uint32_t w, uint32_t h) {
    std::ofstream out(path, std::ios::binary);
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.write(reinterpret_cast<const char*>(sig), 8);
    const unsigned char len[4] = {0, 0, 0, 13};
    out.write(reinterpret_cast<const char*>(len), 4);
    out.write("IHDR", 4);
    auto be = [&](uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    be(w);
    be(h);
    const unsigned char rest[5] = {8, 6, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(rest), 5);
    be(0);  // CRC, not checked by the null backend
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto b = std::make_unique<engine::NullBackend>();
        backend = b.get();
        director()->setBackend(std::move(b));
        engine::FileUtils::getInstance()->setResourceRoot(dir.str());
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }

    void TearDown() override {
        director()->end();
        director()->resume();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        director()->getTextureCache()->removeAllTextures();
        engine::AutoreleasePool::getInstance()->clear();
    }

    static engine::Director* director() { return engine::Director::getInstance(); }

    /// Writes an image of that size into the resource root.
    void image(const std::string& name, uint32_t w, uint32_t h) {
        writePngHeader(dir.str() + "/" + name, w, h);
    }
    void file(const std::string& name, const std::string& text) {
        std::ofstream(dir.str() + "/" + name) << text;
    }

    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i)
            director()->runFrame(dt);
    }
    void tap(float x, float y) {
        director()->touchBegan({x, y});
        director()->touchEnded({x, y});
    }
    /// Draws a frame and returns the null backend's record of it.
    const std::vector<engine::NullBackend::DrawCall>& draw() {
        director()->drawFrame();
        return backend->frame();
    }

    testsupport::TempDir dir;
    engine::NullBackend* backend = nullptr;
    engine::Scene* scene = nullptr;
};

}  // namespace enginetest
