#pragma once
// Shared pieces of the game tests: a clock the test moves by hand (the clock seam), a delegate that
// records every report, and a GameManager of the test's own with helpers to reach a state.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/Clock.h"
#include "game/GameManager.h"
#include "game/StateDump.h"

namespace gametest {

inline constexpr int32_t START = 1'700'000'000;

struct RecordingDelegate : GameManagerDelegate {
    virtual ~RecordingDelegate() = default;

    std::vector<std::string> events;
    std::vector<EnemyType> appeared;
    GameManager* manager = nullptr;
    uint64_t killedTotalAtDisappear = 0;

    void appearEnemy(EnemyType type) override {
        events.push_back("appearEnemy");
        appeared.push_back(type);
    }
    void disappearEnemy() override {
        events.push_back("disappearEnemy");
        if (manager != nullptr)
            killedTotalAtDisappear = manager->getTotalHeroNumKilledByEnemy();
    }
    void shareBoostEnded() override { events.push_back("shareBoostEnded"); }
    void predicated() override { events.push_back("predicated"); }
    void predicateRealized() override { events.push_back("predicateRealized"); }
    void onEnterBackground(GameManager*) override { events.push_back("onEnterBackground"); }
    void onEnterForeground(GameManager*) override { events.push_back("onEnterForeground"); }

    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events)
            n += e == name ? 1 : 0;
        return n;
    }
};

/// A fixture with its own clock (starting at START), a seeded GameManager and a recording delegate.
class GameTest : public ::testing::Test {
protected:
    GameTest() {
        setNowSource([this] { return now; });
        gm = std::make_unique<GameManager>();
        gm->seedRandom(12345);
        delegate.manager = gm.get();
        gm->setDelegate(&delegate);
    }
    ~GameTest() override { setNowSource({}); }

    void endTutorial() {
        while (!gm->hasTutorialEnded())
            gm->proceedTutorialState();
    }
    /// Sets the level of a stage without paying (the record has no price check).
    void setStageLevel(int stage, int level) {
        StageInfo* info = gm->getStageInfo(stage);
        while (info->getItemCount() < level)
            info->buyNextItem();
    }
    /// Sets the held heroes to exactly n.
    void setHeroes(uint64_t n) {
        gm->subHeroNum(gm->getCurrentHeroNum());
        gm->addHeroNum(n);
    }
    nlohmann::json state() const { return nlohmann::json::parse(dumpGameState(*gm)); }

    int32_t now = START;
    RecordingDelegate delegate;
    std::unique_ptr<GameManager> gm;
};

}  // namespace gametest
