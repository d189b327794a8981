#pragma once
// A tab layer that records what the home scene asks of it, standing in for the field and tab
// classes that are built elsewhere: it is a real BaseLayer node on the real home scene, and only
// the tab-specific operations are reduced to a line in the log.

#include <string>
#include <vector>

#include "scenes/TabFactory.h"
#include "tabs/BaseLayer.h"
#include "tabs/HomeFieldTab.h"
#include "tabs/PowerupTab.h"
#include "tabs/StatusTab.h"

namespace screentest {

class RecordingTab : public BaseLayer, public HomeFieldTab, public PowerupTab, public StatusTab {
public:
    static RecordingTab* create(const std::string& name, std::vector<std::string>* log) {
        auto* tab = new RecordingTab(name, log);
        if (!tab->init()) {
            delete tab;
            return nullptr;
        }
        tab->autorelease();
        return tab;
    }

    /// Installs recording tabs for all three tabs, logging into `log`.
    static void install(std::vector<std::string>* log) {
        TabFactory::setBuilder(TabType::HOME, [log] { return create("home", log); });
        TabFactory::setBuilder(TabType::POWERUP, [log] { return create("powerup", log); });
        TabFactory::setBuilder(TabType::STATUS, [log] { return create("status", log); });
    }
    static void uninstall() {
        TabFactory::setBuilder(TabType::HOME, {});
        TabFactory::setBuilder(TabType::POWERUP, {});
        TabFactory::setBuilder(TabType::STATUS, {});
    }

    bool initLayer(TabContext* scene, const engine::Rect& rect) override {
        record("initLayer");
        return BaseLayer::initLayer(scene, rect);
    }
    void drawUpdate() override { record("drawUpdate"); }
    void pauseLayer() override {
        BaseLayer::pauseLayer();
        paused = true;
    }
    void resumeLayer() override {
        BaseLayer::resumeLayer();
        paused = false;
    }
    void update(float dt) override {
        ++updates;
        lastDt = dt;
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        record("touch");
        return true;
    }

    void appearEnemy(EnemyType type) override {
        record("appearEnemy " + std::to_string(static_cast<int>(type)));
    }
    void disappearEnemy() override { record("disappearEnemy"); }
    void enemyTryAttack() override { record("enemyTryAttack"); }
    void startFeverEffects() override { record("startFeverEffects"); }
    void endFeverEffects() override { record("endFeverEffects"); }
    void scrollToTop() override { record("scrollToTop"); }
    bool hasAllGreenFinished() const override { return allGreenFinished; }
    void setNewBadgeWithGenerator(int generator) override {
        record("newBadgeGenerator " + std::to_string(generator));
    }
    void setNewBadgeWithPowerupItem(int stage, int item) override {
        record("newBadgeItem " + std::to_string(stage) + " " + std::to_string(item));
    }

    const std::string name;
    bool paused = false;
    int updates = 0;
    float lastDt = -1;
    bool allGreenFinished = false;

private:
    RecordingTab(std::string tabName, std::vector<std::string>* log) : name(std::move(tabName)), log_(log) {}
    void record(const std::string& what) {
        if (log_ != nullptr)
            log_->push_back(name + ": " + what);
    }
    std::vector<std::string>* log_;
};

}  // namespace screentest
