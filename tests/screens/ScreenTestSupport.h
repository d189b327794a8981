#pragma once
// What the screen tests share: a fresh data directory and store, the generated assets, a clock of
// the test's own that advances with the frames, the null backend, and helpers that step frames,
// tap nodes and find them in the running scene.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bridge/PendingCallbacks.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/null/NullBackend.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "persistence/SaveManager.h"
#include "support/TempDir.h"

namespace screentest {

inline constexpr int32_t kStart = 1700000000;

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setWritablePath(dir_.str());
        engine::FileUtils::getInstance()->setResourceRoot(POMUTA_TEST_ASSETS_DIR);
        engine::UserDefault::destroyInstance();
        auto backend = std::make_unique<engine::NullBackend>();
        backend_ = backend.get();
        engine::Director::getInstance()->setBackend(std::move(backend));
        setNowSource([this] { return kStart + static_cast<int32_t>(std::floor(seconds_)); });
        getGameManager()->seedRandom(11);
        PendingCallbacks::instance().reset();
    }

    void TearDown() override {
        engine::Director::getInstance()->end();
        engine::Director::getInstance()->runFrame(0);
        getGameManager()->setDelegate(nullptr);
        setNowSource({});
    }

    /// Runs n frames of 1/60 s; the game clock follows.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            seconds_ += 1.0 / 60.0;
            engine::Director::getInstance()->runFrame(1.0f / 60.0f);
        }
    }
    void wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60.0))); }
    /// Moves the game clock without running frames (time spent away).
    void advanceClock(double seconds) { seconds_ += seconds; }
    int32_t now() const { return kStart + static_cast<int32_t>(std::floor(seconds_)); }

    static void tapAt(const engine::Vec2& p) {
        engine::Director::getInstance()->touchBegan(p);
        engine::Director::getInstance()->touchEnded(p);
    }
    /// Taps the middle of the node's box on screen.
    static void tap(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const engine::Rect box = node->getWorldBoundingBox();
        tapAt(engine::Vec2(box.getMidX(), box.getMidY()));
    }

    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

    /// Every node of the running scene with that name, depth first in child order.
    static std::vector<engine::Node*> findAll(const std::string& name, engine::Node* root = nullptr) {
        std::vector<engine::Node*> found;
        std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
            if (n->getName() == name)
                found.push_back(n);
            for (engine::Node* c : n->getChildren())
                walk(c);
        };
        if (root == nullptr)
            root = running();
        if (root != nullptr)
            walk(root);
        return found;
    }
    static engine::Node* find(const std::string& name, engine::Node* root = nullptr) {
        auto all = findAll(name, root);
        return all.empty() ? nullptr : all.front();
    }

    /// Ends the tutorial the way its last page does, without the pages.
    static void endTutorial() {
        while (!getGameManager()->hasTutorialEnded())
            getGameManager()->proceedTutorialState();
    }
    /// Ends the tutorial and saves, so that a launch (which loads the save) finds it ended.
    static void endTutorialAndSave() {
        endTutorial();
        ASSERT_TRUE(getSaveManager()->save());
    }

    const engine::NullBackend::Audio& audio() const { return backend_->audio(); }
    /// The music file last started, without the resource root.
    std::string music() const {
        const std::string& path = backend_->audio().music;
        const size_t slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }
    /// How often an effect file was started so far.
    int effectCount(const std::string& file) const {
        int n = 0;
        for (const std::string& e : backend_->audio().effects) {
            if (e.size() >= file.size() && e.compare(e.size() - file.size(), file.size(), file) == 0)
                ++n;
        }
        return n;
    }

    testsupport::TempDir dir_;
    engine::NullBackend* backend_ = nullptr;
    double seconds_ = 0;
};

}  // namespace screentest

#include "engine/AudioEngine.h"
#include "scenes/HomeScene.h"

namespace screentest {

/// A test on the running home scene.
class HomeTest : public ScreenTest {
protected:
    /// Builds the home scene as the running scene and runs its first frame.
    HomeScene* startHome(bool tutorialEnded = true) {
        if (tutorialEnded)
            endTutorial();
        engine::Scene* scene = HomeScene::createScene();
        EXPECT_FALSE(scene->getChildren().empty());
        home_ = dynamic_cast<HomeScene*>(scene->getChildren().front());
        engine::Director::getInstance()->runWithScene(scene);
        frames(1);
        return home_;
    }
    HomeScene* home() const { return home_; }
    DialogLayer* dialog() const { return home_->getDialog(); }
    static std::string bgm() { return engine::AudioEngine::getInstance()->getBackgroundMusicFile(); }
    static void pressBack() {
        engine::Director::getInstance()->keyPressed(engine::KeyCode::BACK);
        engine::Director::getInstance()->keyReleased(engine::KeyCode::BACK);
    }

    HomeScene* home_ = nullptr;
};

}  // namespace screentest
