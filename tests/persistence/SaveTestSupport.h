#pragma once
// What the persistence tests share: a fresh data directory with a fixed clock and the store's log
// captured, and a game state that touches every saved field.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "game/StateDump.h"
#include "persistence/SaveManager.h"
#include "support/TempDir.h"

namespace savetest {

inline constexpr int32_t kStart = 1700000000;

inline nlohmann::json dump(const GameManager& gm) {
    return nlohmann::json::parse(dumpGameState(gm));
}

/// The fields of the dump that a save carries (the rest starts fresh in every process).
inline nlohmann::json savedPart(const GameManager& gm) {
    nlohmann::json d = dump(gm);
    for (const char* notSaved :
         {"heroNumFraction", "appearingEnemyType", "appearingEnemyAttackCount", "appearingEnemyKilledHeroNum",
          "appearingEnemyAppearDate", "enemyPredicate", "predicts", "killEnemyNumInBackground",
          "killedHeroNumInBackground", "delegate"}) {
        d.erase(notSaved);
    }
    return d;
}

/// Ends the tutorial the way the home scene does.
inline void endTutorial(GameManager& gm) {
    while (!gm.hasTutorialEnded()) {
        gm.proceedTutorialState();
    }
}

/// A state in which every saved field differs from its initial value: stages, powerup items,
/// three visit records, a schedule of 24 visits, cases, killers, a boost, the review flag, rare
/// heroes. The clock must stand at `now`.
inline void buildRichState(GameManager& gm) {
    gm.seedRandom(7);
    endTutorial(gm);
    gm.addHeroNum(50'000'000'000ULL);
    for (int i = 0; i < 120; ++i) {
        gm.tapGenerator();
    }
    gm.buyGenerator(1);
    for (int stage = 0; stage < 4; ++stage) {
        for (int n = 0; n < 3 + stage; ++n) {
            gm.buyNextStageItem(stage);
        }
    }
    gm.buyStagePowerupItem(0, 0);
    gm.buyStagePowerupItem(2, 0);
    gm.addEnemyHistory(ENEMY_TYPE_1, kStart - 900, 12, true, false);
    gm.addEnemyHistory(ENEMY_TYPE_3, kStart - 600, 345, false, true);
    gm.addEnemyHistory(ENEMY_TYPE_0, kStart - 300, 0, true, true);
    gm.buyCase(1);
    gm.buyNextKiller();
    gm.buyNextKiller();
    gm.buyNextKiller();
    gm.shareBoost();
    gm.setReviewed();
    gm.rareCharaGotCount[0] = 2;
    gm.rareCharaGotCount[9] = 11;
    gm.onEnterBackground();  // draws the 24 visits of the time away
}

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = tmp_.str() + "/data";
        engine::FileUtils::getInstance()->setWritablePath(dataDir_);
        engine::UserDefault::destroyInstance();
        engine::setLogSink([this](std::string_view line) { logs_.emplace_back(line); });
        setNowSource([this] { return now_; });
    }
    void TearDown() override {
        engine::UserDefault::destroyInstance();
        engine::setLogSink({});
        setNowSource({});
    }

    std::string path() const { return dataDir_ + "/save.sqlite3"; }

    /// A game as a fresh process has it: a new GameManager paired with a new SaveManager, its
    /// random stream seeded so that every run draws the same visits.
    struct Game {
        Game() { gm->seedRandom(1); }
        std::unique_ptr<GameManager> gm = std::make_unique<GameManager>();
        SaveManager saver{gm.get()};
    };

    /// Closes the store, as when the process ends; the next use opens the file again.
    void restartStore() { engine::UserDefault::destroyInstance(); }

    int logsMentioning(const std::string& part) const {
        int n = 0;
        for (const auto& l : logs_) {
            n += l.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::string allLogs() const {
        std::string s;
        for (const auto& l : logs_) {
            s += l + "\n";
        }
        return s;
    }

    testsupport::TempDir tmp_;
    std::string dataDir_;
    int32_t now_ = kStart;
    std::vector<std::string> logs_;
};

}  // namespace savetest
