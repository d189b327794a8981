#pragma once
// Shared by the program's tests: the headless SDL backend installed into the Director, a scratch
// data folder, and a lifecycle that only shows the test's own scene.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Lifecycle.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/backend/sdl/FontResolver.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "game/GameManager.h"
#include "support/TempDir.h"

namespace apptest {

inline std::string testFont() {
    std::string bundled = std::string{POMUTA_TEST_ASSETS} + "fonts/yasashisa_gothic_bold_font.ttf";
    if (std::filesystem::exists(bundled))
        return bundled;
    return engine::FontResolver::findSystemFont("sans-serif");
}

/// Runs the scene the test built and writes down the sequences it is asked for, with the game's
/// clock at that moment.
class SceneLifecycle : public app::Lifecycle {
public:
    explicit SceneLifecycle(engine::Scene* scene) : scene_(scene) {}
    bool launch() override {
        engine::Director::getInstance()->runWithScene(scene_);
        calls.push_back("launch");
        return true;
    }
    void enterBackground() override {
        engine::Director::getInstance()->pause();
        calls.push_back("background@" + std::to_string(GameManager::getNowDate()));
    }
    void enterForeground() override {
        engine::Director::getInstance()->resume();
        calls.push_back("foreground@" + std::to_string(GameManager::getNowDate()));
    }
    void videoAdEnded() override { calls.push_back("adEnded"); }

    std::vector<std::string> calls;

private:
    engine::Scene* scene_;
};

/// The Director with the offscreen SDL backend and a scratch data folder.
class HeadlessStage {
public:
    HeadlessStage() {
        engine::FileUtils::getInstance()->setWritablePath(data.str());
        engine::FileUtils::getInstance()->setResourceRoot(POMUTA_TEST_ASSETS);
        engine::SdlBackendConfig config;
        config.headless = true;
        config.audio = false;
        config.fallbackFont = testFont();
        std::string error;
        auto b = engine::SdlBackend::create(config, error);
        if (!b)
            throw std::runtime_error(error);
        backend = b.get();
        engine::Director::getInstance()->setBackend(std::move(b));
    }

    testsupport::TempDir data;
    engine::SdlBackend* backend = nullptr;
};

}  // namespace apptest
