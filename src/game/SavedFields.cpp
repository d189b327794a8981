#include "game/SavedFields.h"

#include <array>
#include <climits>

#include "game/GameManager.h"

namespace {

std::string index(size_t i) {
    return std::to_string(i);
}

SavedField count(std::string key, uint64_t& member, std::string dumpPath) {
    SavedField f;
    f.key = std::move(key);
    f.kind = SavedKind::Count;
    f.dumpPath = std::move(dumpPath);
    f.getCount = [&member] { return member; };
    f.setCount = [&member](uint64_t v) { member = v; };
    return f;
}

template <typename T>
SavedField number(std::string key, SavedKind kind, T& member, int64_t lo, int64_t hi, std::string dumpPath,
                  int64_t defaultValue = 0) {
    SavedField f;
    f.key = std::move(key);
    f.kind = kind;
    f.lo = lo;
    f.hi = hi;
    f.defaultValue = defaultValue;
    f.dumpPath = std::move(dumpPath);
    f.get = [&member] { return static_cast<int64_t>(member); };
    f.set = [&member](int64_t v) { member = static_cast<T>(v); };
    return f;
}

template <typename T>
SavedField integer(std::string key, T& member, int64_t lo, int64_t hi, std::string dumpPath,
                   int64_t defaultValue = 0) {
    return number(std::move(key), SavedKind::Integer, member, lo, hi, std::move(dumpPath), defaultValue);
}

SavedField date(std::string key, int32_t& member, std::string dumpPath, int64_t lo = INT32_MIN,
                SavedDefault defaultKind = SavedDefault::Value) {
    SavedField f = number(std::move(key), SavedKind::Date, member, lo, INT32_MAX, std::move(dumpPath));
    f.defaultKind = defaultKind;
    return f;
}

SavedField flag(std::string key, bool& member, std::string dumpPath) {
    SavedField f = number(std::move(key), SavedKind::Flag, member, 0, 1, std::move(dumpPath));
    f.get = [&member] { return member ? 1 : 0; };
    f.set = [&member](int64_t v) { member = v != 0; };
    return f;
}

// A list's size row: reading it resizes the list (bounded), writing it writes the length.
template <typename List>
SavedField size(std::string key, List& list, int64_t max) {
    SavedField f;
    f.key = std::move(key);
    f.kind = SavedKind::Integer;
    f.lo = 0;
    f.hi = max;
    f.get = [&list] { return static_cast<int64_t>(list.size()); };
    f.set = [&list](int64_t v) { list.resize(static_cast<size_t>(v)); };
    return f;
}

// A visit kind is kept as read (any int32); the load drops a record whose kind is not an enemy.
SavedField kind(std::string key, EnemyType& member, std::string dumpPath, int64_t defaultValue) {
    return integer(std::move(key), member, INT32_MIN, INT32_MAX, std::move(dumpPath), defaultValue);
}

}  // namespace

static_assert(SavedFields::MAX_ENEMY_HISTORIES == static_cast<int>(ENEMY_HISTORY_LIMIT));

void SavedFields::forEach(GameManager& gm, const std::function<void(const SavedField&)>& visit) {
    visit(date("debutDate", gm.debutDate, "/debutDate", INT32_MIN, SavedDefault::Now));
    visit(count("currentHeroNum", gm.currentHeroNum, "/currentHeroNum"));
    visit(count("totalHeroNum", gm.totalHeroNum, "/totalHeroNum"));
    visit(count("maxPossessHeroNum", gm.maxPossessHeroNum, "/maxPossessHeroNum"));
    // An index into the generator table on every tap.
    visit(integer("generatorNum", gm.generatorNum, 0, GENERATOR_COUNT - 1, "/generatorNum"));
    visit(integer("totalTapGeneratorCount", gm.totalTapGeneratorCount, 0, INT32_MAX,
                  "/totalTapGeneratorCount"));
    visit(count("totalHeroNumByTap", gm.totalHeroNumByTap, "/totalHeroNumByTap"));
    for (size_t i = 0; i < gm.stageInfos.size(); ++i) {
        StageInfo& stage = gm.stageInfos[i];
        const std::string prefix = "stage_info_" + index(i) + "_";
        const std::string path = "/stageInfos/" + index(i);
        visit(integer(prefix + "itemCount", stage.itemCount, 0, INT32_MAX, path + "/itemCount"));
        for (size_t j = 0; j < stage.hasPowerupItem.size(); ++j) {
            visit(flag(prefix + index(j) + "_hasPowerupItem", stage.hasPowerupItem[j],
                       path + "/hasPowerupItem/" + index(j)));
        }
    }
    visit(size("enemy_history_size", gm.enemyHistories, MAX_ENEMY_HISTORIES));
    for (size_t k = 0; k < gm.enemyHistories.size(); ++k) {
        EnemyHistory& h = gm.enemyHistories[k];
        const std::string prefix = "enemy_history_" + index(k) + "_";
        const std::string path = "/enemyHistories/" + index(k);
        visit(kind(prefix + "type", h.type, path + "/type", ENEMY_TYPE_NONE));
        visit(date(prefix + "appearDate", h.appearDate, path + "/appearDate"));
        visit(count(prefix + "killedHeroNum", h.killedHeroNum, path + "/killedHeroNum"));
        visit(flag(prefix + "killed", h.killed, path + "/killed"));
        visit(flag(prefix + "isBackground", h.isBackground, path + "/isBackground"));
    }
    visit(integer("totalEnemyAppearCount", gm.totalEnemyAppearCount, 0, INT32_MAX, "/totalEnemyAppearCount"));
    visit(integer("totalKillEnemyCount", gm.totalKillEnemyCount, 0, INT32_MAX, "/totalKillEnemyCount"));
    visit(count("totalHeroNumKilledByEnemy", gm.totalHeroNumKilledByEnemy, "/totalHeroNumKilledByEnemy"));
    visit(size("enemy_predicate_size", gm.enemyPredicates, MAX_ENEMY_PREDICATES));
    for (size_t n = 0; n < gm.enemyPredicates.size(); ++n) {
        EnemyPredicate& p = gm.enemyPredicates[n];
        const std::string prefix = "enemy_predicate_" + index(n) + "_";
        const std::string path = "/enemyPredicates/" + index(n);
        SavedField type;
        type.key = prefix + "type";
        type.lo = INT32_MIN;
        type.hi = INT32_MAX;
        type.dumpPath = path + "/type";
        type.get = [&p] { return static_cast<int64_t>(p.getType()); };
        type.set = [&p](int64_t v) { p = EnemyPredicate(static_cast<EnemyType>(v), p.getAppearDate()); };
        visit(type);
        // Missing or unreadable: 0, and the load drops the visit (the replay would count it at the
        // epoch and draw decades of visits from there).
        SavedField appear;
        appear.key = prefix + "appearDate";
        appear.kind = SavedKind::Date;
        appear.lo = INT32_MIN;
        appear.hi = INT32_MAX;
        appear.dumpPath = path + "/appearDate";
        appear.get = [&p] { return static_cast<int64_t>(p.getAppearDate()); };
        appear.set = [&p](int64_t v) { p = EnemyPredicate(p.getType(), static_cast<int32_t>(v)); };
        visit(appear);
    }
    // caseNum bounds the killers (2 per case), so it comes first, as the order has it.
    visit(integer("caseNum", gm.caseNum, 1, CASE_COUNT, "/caseNum"));
    visit(integer("killerNum", gm.killerNum, 0, 2 * static_cast<int64_t>(gm.caseNum), "/killerNum"));
    visit(integer("totalUsedKillerCount", gm.totalUsedKillerCount, 0, INT32_MAX, "/totalUsedKillerCount"));
    visit(date("lastShareDate", gm.lastShareDate, "/lastShareDate"));
    visit(flag("gotReviewBonus", gm.gotReviewBonus, "/gotReviewBonus"));
    for (size_t i = 0; i < gm.rareCharaGotCount.size(); ++i) {
        visit(integer("rareCharaGotCount" + index(i), gm.rareCharaGotCount[i], 0, INT32_MAX,
                      "/rareCharaGotCount/" + index(i)));
    }
    // Not after the epoch: the replay would extend the schedule from there.
    visit(date("lastUpdateTime", gm.lastUpdateTime, "/lastUpdateTime", 1, SavedDefault::Now));
    visit(date("latestSeenTime", gm.latestSeenTime, "/latestSeenTime", 1, SavedDefault::LastUpdateTime));
    visit(integer("tutorialState", gm.tutorialState, 0, TUTORIAL_STATE_ENDED, "/tutorialState"));
}
