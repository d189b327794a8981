#include "persistence/SaveManager.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <set>
#include <string>
#include <system_error>

#include "engine/UserDefault.h"
#include "game/GameManager.h"

namespace {

using engine::UserDefault;

std::string stagePrefix(int i) { return "stage_info_" + std::to_string(i) + "_"; }
std::string historyPrefix(int k) { return "enemy_history_" + std::to_string(k) + "_"; }
std::string predicatePrefix(int n) { return "enemy_predicate_" + std::to_string(n) + "_"; }
std::string rareKey(int i) { return "rareCharaGotCount" + std::to_string(i); }

bool isEnemyKind(int64_t type) { return type >= 0 && type < ENEMY_KIND_COUNT; }

template <typename T>
bool parseClean(const std::string& text, T* out) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes no sign for unsigned types and skips no spaces: only a bare decimal passes.
    auto [ptr, ec] = std::from_chars(first, last, *out);
    return first != last && ec == std::errc() && ptr == last;
}

// Reads one load's worth of keys and logs each repair once, naming the key.
class Reader {
public:
    explicit Reader(UserDefault* store) : store_(store) {}

    uint64_t count(const std::string& key) { return parsed<uint64_t>(key, 0, "a hero count"); }

    int32_t date(const std::string& key, int32_t defaultValue) {
        return parsed<int32_t>(key, defaultValue, "a date");
    }

    /// The time of the last update, or `now` when it is not after the epoch: the replay on return
    /// would extend the schedule from there, decades of visits each taking its share of the heroes.
    int32_t updateTime(const std::string& key, int32_t now) {
        const int32_t value = date(key, now);
        if (value >= 1) {
            return value;
        }
        repair(key, std::to_string(value) + " is not after the epoch", std::to_string(now));
        return now;
    }

    /// An integer value as stored, or the default when it is missing or not a clean number.
    int64_t number(const std::string& key, int defaultValue) {
        return parsed<int64_t>(key, defaultValue, "a whole number");
    }

    int integer(const std::string& key, int defaultValue, int lo, int hi) {
        const int64_t value = number(key, defaultValue);
        if (value >= lo && value <= hi) {
            return static_cast<int>(value);
        }
        const int fixed = static_cast<int>(std::clamp<int64_t>(value, lo, hi));
        repair(key, std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi),
               std::to_string(fixed));
        return fixed;
    }

    int counter(const std::string& key) { return integer(key, 0, 0, INT_MAX); }

    /// The date of a scheduled visit, or 0 (after logging) when it is missing, not a clean date or
    /// not after the epoch: such a visit is dropped, since the replay would count it at the epoch
    /// and extend the schedule from there, decades of visits each taking its share of the heroes.
    int32_t visitDate(const std::string& key) {
        const std::string text = store_->getStringForKey(key, "");
        int32_t value = 0;
        if (parseClean(text, &value) && value >= 1) {
            return value;
        }
        const std::string problem = store_->hasKey(key) ? "\"" + text + "\" is not a visit date" : "missing";
        note(key, "save: \"" + key + "\": " + problem + "; the scheduled visit is dropped");
        return 0;
    }

    bool flag(const std::string& key) { return store_->getBoolForKey(key, false); }

    void dropped(const std::string& key, int64_t type, const char* what) {
        note(key, "save: \"" + key + "\" holds " + std::to_string(type) + ", not an enemy kind; the " + what +
                      " is dropped");
    }

private:
    // Through the text form: an INTEGER row reads as its digits, anything else must be digits.
    // What is not a clean decimal T loads as `fallback`, logged as not being `what`.
    template <typename T>
    T parsed(const std::string& key, T fallback, const char* what) {
        const std::string fallbackText = std::to_string(fallback);
        const std::string text = store_->getStringForKey(key, fallbackText);
        T value = 0;
        if (parseClean(text, &value)) {
            return value;
        }
        repair(key, "\"" + text + "\" is not " + what, fallbackText);
        return fallback;
    }

    void repair(const std::string& key, const std::string& problem, const std::string& used) {
        note(key, "save: \"" + key + "\": " + problem + "; loaded as " + used);
    }
    void note(const std::string& key, const std::string& line) {
        if (logged_.insert(key).second) {
            UserDefault::log(line);
        }
    }

    UserDefault* store_;
    std::set<std::string> logged_;
};

}  // namespace

SaveManager::SaveManager(GameManager* gameManager) : target(gameManager) {}

SaveManager* SaveManager::getInstance() {
    static SaveManager* instance = new SaveManager(getGameManager());  // never destroyed
    return instance;
}

SaveManager* getSaveManager() { return SaveManager::getInstance(); }

GameManager* getTarget() { return getSaveManager()->getTarget(); }

bool SaveManager::save() {
    GameManager& gm = *target;
    if (!gm.hasTutorialEnded()) {
        return false;
    }
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("debutDate", std::to_string(gm.debutDate));
    store->setStringForKey("currentHeroNum", std::to_string(gm.currentHeroNum));
    store->setStringForKey("totalHeroNum", std::to_string(gm.totalHeroNum));
    store->setStringForKey("maxPossessHeroNum", std::to_string(gm.maxPossessHeroNum));
    store->setIntegerForKey("generatorNum", gm.generatorNum);
    store->setIntegerForKey("totalTapGeneratorCount", gm.totalTapGeneratorCount);
    store->setStringForKey("totalHeroNumByTap", std::to_string(gm.totalHeroNumByTap));
    for (int i = 0; i < STAGE_COUNT; ++i) {
        const StageInfo& stage = gm.stageInfos[static_cast<size_t>(i)];
        const std::string prefix = stagePrefix(i);
        store->setIntegerForKey(prefix + "itemCount", stage.itemCount);
        for (int j = 0; j < POWERUP_ITEM_COUNT; ++j) {
            store->setBoolForKey(prefix + std::to_string(j) + "_hasPowerupItem", stage.hasPowerupItem[static_cast<size_t>(j)]);
        }
    }
    store->setIntegerForKey("enemy_history_size", static_cast<int>(gm.enemyHistories.size()));
    for (size_t k = 0; k < gm.enemyHistories.size(); ++k) {
        const EnemyHistory& h = gm.enemyHistories[k];
        const std::string prefix = historyPrefix(static_cast<int>(k));
        store->setIntegerForKey(prefix + "type", h.type);
        store->setStringForKey(prefix + "appearDate", std::to_string(h.appearDate));
        store->setStringForKey(prefix + "killedHeroNum", std::to_string(h.killedHeroNum));
        store->setBoolForKey(prefix + "killed", h.killed);
        store->setBoolForKey(prefix + "isBackground", h.isBackground);
    }
    store->setIntegerForKey("totalEnemyAppearCount", gm.totalEnemyAppearCount);
    store->setIntegerForKey("totalKillEnemyCount", gm.totalKillEnemyCount);
    store->setStringForKey("totalHeroNumKilledByEnemy", std::to_string(gm.totalHeroNumKilledByEnemy));
    store->setIntegerForKey("enemy_predicate_size", static_cast<int>(gm.enemyPredicates.size()));
    for (size_t n = 0; n < gm.enemyPredicates.size(); ++n) {
        const EnemyPredicate& p = gm.enemyPredicates[n];
        const std::string prefix = predicatePrefix(static_cast<int>(n));
        store->setIntegerForKey(prefix + "type", p.getType());
        store->setStringForKey(prefix + "appearDate", std::to_string(p.getAppearDate()));
    }
    store->setIntegerForKey("caseNum", gm.caseNum);
    store->setIntegerForKey("killerNum", gm.killerNum);
    store->setIntegerForKey("totalUsedKillerCount", gm.totalUsedKillerCount);
    store->setStringForKey("lastShareDate", std::to_string(gm.lastShareDate));
    store->setBoolForKey("gotReviewBonus", gm.gotReviewBonus);
    for (int i = 0; i < STAGE_COUNT; ++i) {
        store->setIntegerForKey(rareKey(i), gm.rareCharaGotCount[static_cast<size_t>(i)]);
    }
    store->setStringForKey("lastUpdateTime", std::to_string(gm.lastUpdateTime));
    store->setStringForKey("latestSeenTime", std::to_string(gm.latestSeenTime));
    store->setIntegerForKey("tutorialState", gm.tutorialState);
    // A refused flush (full or read-only disk) is a failed save: the caller must not believe it.
    return store->flush();
}

bool SaveManager::load() {
    GameManager& gm = *target;
    UserDefault* store = UserDefault::getInstance();
    Reader read(store);
    const int tutorialMax = TUTORIAL_STATE_ENDED;
    gm.tutorialState = static_cast<TutorialState>(read.integer("tutorialState", 0, 0, tutorialMax));
    if (!gm.hasTutorialEnded()) {
        return false;
    }
    const int32_t now = GameManager::getNowDate();

    gm.debutDate = read.date("debutDate", now);
    gm.currentHeroNum = read.count("currentHeroNum");
    gm.totalHeroNum = read.count("totalHeroNum");
    gm.maxPossessHeroNum = read.count("maxPossessHeroNum");
    // An index into the generator table on every tap.
    gm.generatorNum = read.integer("generatorNum", 0, 0, GENERATOR_COUNT - 1);
    gm.totalTapGeneratorCount = read.counter("totalTapGeneratorCount");
    gm.totalHeroNumByTap = read.count("totalHeroNumByTap");
    for (int i = 0; i < STAGE_COUNT; ++i) {
        StageInfo& stage = gm.stageInfos[static_cast<size_t>(i)];
        const std::string prefix = stagePrefix(i);
        stage.itemCount = read.counter(prefix + "itemCount");
        for (int j = 0; j < POWERUP_ITEM_COUNT; ++j) {
            stage.hasPowerupItem[static_cast<size_t>(j)] = read.flag(prefix + std::to_string(j) + "_hasPowerupItem");
        }
    }

    gm.enemyHistories.clear();
    const int historySize = read.integer("enemy_history_size", 0, 0, MAX_STORED_ENEMY_HISTORIES);
    for (int k = 0; k < historySize; ++k) {
        const std::string prefix = historyPrefix(k);
        const int64_t type = read.number(prefix + "type", ENEMY_TYPE_NONE);
        const int32_t appearDate = read.date(prefix + "appearDate", 0);
        const uint64_t killedHeroNum = read.count(prefix + "killedHeroNum");
        const bool killed = read.flag(prefix + "killed");
        const bool isBackground = read.flag(prefix + "isBackground");
        // Its kind would select a missing enemy record on the status tab.
        if (!isEnemyKind(type)) {
            read.dropped(prefix + "type", type, "visit record");
            continue;
        }
        gm.addEnemyHistory(static_cast<EnemyType>(type), appearDate, killedHeroNum, killed, isBackground);
    }
    gm.totalEnemyAppearCount = read.counter("totalEnemyAppearCount");
    gm.totalKillEnemyCount = read.counter("totalKillEnemyCount");
    gm.totalHeroNumKilledByEnemy = read.count("totalHeroNumKilledByEnemy");

    gm.enemyPredicates.clear();
    const int scheduleSize = read.integer("enemy_predicate_size", 0, 0, MAX_STORED_ENEMY_PREDICATES);
    for (int n = 0; n < scheduleSize; ++n) {
        const std::string prefix = predicatePrefix(n);
        const int64_t type = read.number(prefix + "type", 0);
        const int32_t appearDate = read.visitDate(prefix + "appearDate");
        // The replay would read a missing enemy record for it.
        if (!isEnemyKind(type)) {
            read.dropped(prefix + "type", type, "scheduled visit");
            continue;
        }
        if (appearDate < 1) {
            continue;
        }
        gm.enemyPredicates.emplace_back(static_cast<EnemyType>(type), appearDate);
    }

    // caseNum bounds the killers (2 per case), so it is read first, as the order has it.
    gm.caseNum = read.integer("caseNum", 0, 1, CASE_COUNT);
    gm.killerNum = read.integer("killerNum", 0, 0, 2 * gm.caseNum);
    gm.totalUsedKillerCount = read.counter("totalUsedKillerCount");
    gm.lastShareDate = read.date("lastShareDate", 0);
    gm.gotReviewBonus = read.flag("gotReviewBonus");
    for (int i = 0; i < STAGE_COUNT; ++i) {
        gm.rareCharaGotCount[static_cast<size_t>(i)] = read.counter(rareKey(i));
    }
    gm.lastUpdateTime = read.updateTime("lastUpdateTime", now);
    gm.latestSeenTime = std::max(read.date("latestSeenTime", gm.lastUpdateTime), gm.lastUpdateTime);
    gm.tutorialState = static_cast<TutorialState>(read.integer("tutorialState", 0, 0, tutorialMax));
    return true;
}
