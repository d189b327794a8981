// Feeds arbitrary keys and values to the store and loads the game from them: every field must end
// within its range and the rules that index tables with those fields must run. A field out of
// range aborts, which libFuzzer reports as a crash with the input that caused it. Then the launch
// replay runs and the home scene plays a few frames on each of its tabs on the null backend, so
// the screens' arithmetic meets every value a load can hand over (the sanitizers abort on an
// overflow there).
//
// Input: a sequence of entries. Byte 0 of an entry picks a key (one of the saved game's keys, or
// a free-form one), byte 1 a value type; the bytes after it are the value.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "bridge/PendingCallbacks.h"
#include "engine/AutoreleasePool.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/null/NullBackend.h"
#include "game/Clock.h"
#include "game/GameManager.h"
#include "game/StateDump.h"
#include "persistence/SaveManager.h"
#include "scenes/HomeScene.h"
#include "tabs/BaseLayer.h"

namespace {

std::vector<std::string> savedKeys() {
    std::vector<std::string> keys = {"debutDate",
                                     "currentHeroNum",
                                     "totalHeroNum",
                                     "maxPossessHeroNum",
                                     "generatorNum",
                                     "totalTapGeneratorCount",
                                     "totalHeroNumByTap",
                                     "enemy_history_size",
                                     "totalEnemyAppearCount",
                                     "totalKillEnemyCount",
                                     "totalHeroNumKilledByEnemy",
                                     "enemy_predicate_size",
                                     "caseNum",
                                     "killerNum",
                                     "totalUsedKillerCount",
                                     "lastShareDate",
                                     "gotReviewBonus",
                                     "lastUpdateTime",
                                     "tutorialState",
                                     "latestSeenTime"};
    for (int i = 0; i < 10; ++i) {
        const std::string p = "stage_info_" + std::to_string(i) + "_";
        keys.push_back(p + "itemCount");
        for (int j = 0; j < 3; ++j) {
            keys.push_back(p + std::to_string(j) + "_hasPowerupItem");
        }
        keys.push_back("rareCharaGotCount" + std::to_string(i));
    }
    for (int k = 0; k < 6; ++k) {
        const std::string p = "enemy_history_" + std::to_string(k) + "_";
        for (const char* f : {"type", "appearDate", "killedHeroNum", "killed", "isBackground"}) {
            keys.push_back(p + f);
        }
    }
    for (int n = 0; n < 26; ++n) {
        const std::string p = "enemy_predicate_" + std::to_string(n) + "_";
        keys.push_back(p + "type");
        keys.push_back(p + "appearDate");
    }
    return keys;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <typename T>
    T raw() {
        T v{};
        uint8_t buf[sizeof(T)] = {};
        for (auto& b : buf) {
            b = byte();
        }
        std::memcpy(&v, buf, sizeof(T));
        return v;
    }
    std::string text(size_t n) {
        std::string s;
        while (n-- > 0 && !empty()) {
            s.push_back(static_cast<char>(byte()));
        }
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

[[noreturn]] void violation(const char* what, const nlohmann::json& state) {
    std::fprintf(stderr, "field out of range after load: %s\n%s\n", what, state.dump().c_str());
    std::abort();
}

void require(bool ok, const char* what, const nlohmann::json& state) {
    if (!ok) {
        violation(what, state);
    }
}

bool within(const nlohmann::json& v, int64_t lo, int64_t hi) {
    return v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi;
}

void checkRanges(GameManager& gm) {
    const nlohmann::json s = nlohmann::json::parse(dumpGameState(gm));
    require(within(s["generatorNum"], 0, GENERATOR_COUNT - 1), "generatorNum", s);
    require(within(s["caseNum"], 1, CASE_COUNT), "caseNum", s);
    require(within(s["killerNum"], 0, 2 * s["caseNum"].get<int64_t>()), "killerNum", s);
    require(within(s["tutorialState"], 0, 4), "tutorialState", s);
    require(within(s["lastUpdateTime"], 1, INT32_MAX), "lastUpdateTime", s);
    for (const char* counter :
         {"totalTapGeneratorCount", "totalEnemyAppearCount", "totalKillEnemyCount", "totalUsedKillerCount"}) {
        require(within(s[counter], 0, INT32_MAX), counter, s);
    }
    for (const auto& stage : s["stageInfos"]) {
        require(within(stage["itemCount"], 0, INT32_MAX), "stage itemCount", s);
    }
    for (const auto& n : s["rareCharaGotCount"]) {
        require(within(n, 0, INT32_MAX), "rareCharaGotCount", s);
    }
    require(s["enemyHistories"].size() <= 4, "enemyHistories size", s);
    for (const auto& h : s["enemyHistories"]) {
        require(within(h["type"], 0, ENEMY_KIND_COUNT - 1), "enemy history type", s);
    }
    require(s["enemyPredicates"].size() <= static_cast<size_t>(SaveManager::MAX_STORED_ENEMY_PREDICATES),
            "enemyPredicates size", s);
    for (const auto& p : s["enemyPredicates"]) {
        require(within(p["type"], 0, ENEMY_KIND_COUNT - 1), "enemy predicate type", s);
        require(within(p["appearDate"], 1, INT32_MAX), "enemy predicate date", s);
    }

    // The rules that index tables or multiply by these fields must answer.
    require(gm.getCurrentGeneratorData() != nullptr, "current generator record", s);
    (void)gm.getMaxKillerCount();
    (void)gm.getNextKillerPrice();
    (void)gm.getCasePrice(gm.getCaseCount());
    (void)gm.getTotalHeroProdSpeed();
    for (int i = 0; i < STAGE_COUNT; ++i) {
        (void)gm.getNextStageItemPrice(i);
    }
    for (int k = 0; k < gm.getEnemyHistoryCount(); ++k) {
        EnemyHistory* h = gm.getEnemyHistory(k);
        require(h != nullptr && GameManager::getEnemyData(h->type) != nullptr, "enemy record of a visit", s);
    }
}

// The home scene built from the loaded state, a few frames on each tab, then torn down.
void playScreens() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = HomeScene::createScene();
    if (scene == nullptr || scene->getChildren().empty())
        std::abort();
    auto* home = dynamic_cast<HomeScene*>(scene->getChildren().front());
    if (home == nullptr)
        std::abort();
    director->runWithScene(scene);
    for (TabType tab : {TabType::HOME, TabType::POWERUP, TabType::STATUS, TabType::HOME}) {
        home->changeTab(tab);
        for (int f = 0; f < 3; ++f)
            director->runFrame(1.0f / 60.0f);
    }
    director->end();
    director->runFrame(0);
    getGameManager()->setDelegate(nullptr);
    PendingCallbacks::instance().reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        static std::string dir =
            (std::filesystem::temp_directory_path() / "pomuta-fuzz-load-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            engine::UserDefault::destroyInstance();
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        engine::FileUtils::getInstance()->setWritablePath(dir);
        engine::FileUtils::getInstance()->setResourceRoot(POMUTA_FUZZ_ASSETS_DIR);
        engine::Director::getInstance()->setBackend(std::make_unique<engine::NullBackend>());
        engine::setLogSink([](std::string_view) {});
        setNowSource([] { return int32_t{1700000000}; });
        return true;
    }();
    (void)ready;
    static const std::vector<std::string> keys = savedKeys();
    // The screens read the shared instances, so the load goes into those.
    GameManager& gm = *getGameManager();
    SaveManager& saver = *getSaveManager();
    static std::vector<std::string> lastKeys;
    static unsigned runs = 0;

    // Nothing is flushed: the store's memory is the input, and it starts empty every time. The
    // store remembers every key it was told about until a flush, so it is renewed now and then.
    if (++runs % 4096 == 0) {
        engine::UserDefault::destroyInstance();
        lastKeys.clear();
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    for (const auto& k : lastKeys) {
        store->deleteValueForKey(k);
    }
    lastKeys.clear();
    // Every saved field back to its default, whatever the last input left: a load of the empty
    // store with the tutorial ended. The fields not saved are reset by hand.
    store->setIntegerForKey("tutorialState", 4);
    saver.load();
    store->deleteValueForKey("tutorialState");
    gm.clearAppearingEnemyInfo();
    gm.seedRandom(1);

    Input in(data, size);
    if ((in.byte() & 1) == 0) {
        store->setIntegerForKey("tutorialState", 4);  // most inputs should reach the full load
        lastKeys.push_back("tutorialState");
    }
    while (!in.empty()) {
        const uint8_t pick = in.byte();
        std::string key = pick < 0xF0 ? keys[pick % keys.size()] : in.text(in.byte() % 40);
        switch (in.byte() % 6) {
            case 0:
                store->setIntegerForKey(key, in.raw<int32_t>());
                break;
            case 1:
                store->setStringForKey(key, in.text(in.byte() % 48));
                break;
            case 2:
                store->setBoolForKey(key, (in.byte() & 1) != 0);
                break;
            case 3:
                store->setDoubleForKey(key, in.raw<double>());
                break;
            case 4:
                store->setStringForKey(key, std::to_string(in.raw<int64_t>()));
                break;
            default:
                store->setStringForKey(key, std::to_string(in.raw<uint64_t>()));
                break;
        }
        lastKeys.push_back(std::move(key));
    }
    saver.load();
    checkRanges(gm);
    gm.onApplicationLaunched();
    playScreens();
    return 0;
}
