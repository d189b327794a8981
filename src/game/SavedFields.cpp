/*
 * Builds the ordered table that ties each saved value to its store key, accepted range, default,
 * place in the dump and a pair of accessors. The small factories above build() fill in a row for a
 * plain member, and build() itself spells out the rows of stages, histories and scheduled visits.
 * A row holds no game of its own: its accessors get the GameManager and the row, and find their
 * element through the row's index and sub. Order matters, because a list's size must be set before
 * its entries and caseNum before killerNum.
 */
#include "game/SavedFields.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <type_traits>

#include "game/GameManager.h"

namespace {

std::string index(size_t i) {
    return std::to_string(i);
}

// Accessors through a member pointer; the pointer is named where access is granted (in
// SavedFields::build), so these need no friendship of their own.
template <auto Member>
struct Top {
    // Signed 64 bits hold any int32 unchanged and a bool as 0 or 1, so one signature serves dates,
    // integers and flags.
    static int64_t get(const GameManager& gm, const SavedField&) { return static_cast<int64_t>(gm.*Member); }
    static void set(GameManager& gm, const SavedField&, int64_t v) {
        using T = std::remove_reference_t<decltype(gm.*Member)>;
        // Narrows without a check, so the value must already lie within the row's lo..hi. For a
        // bool member any non-zero value becomes true.
        gm.*Member = static_cast<T>(v);
    }
    // Counts have their own pair because a count of 2^63 or more would turn negative on its way
    // through int64.
    static uint64_t getCount(const GameManager& gm, const SavedField&) { return gm.*Member; }
    static void setCount(GameManager& gm, const SavedField&, uint64_t v) { gm.*Member = v; }
};

// A count row leaves lo and hi at 0 and the signed accessors unset. Code that walks the table must
// look at kind before it uses either.
SavedField count(std::string key, std::string dumpPath, decltype(SavedField::readCount) get,
                 decltype(SavedField::writeCount) set) {
    SavedField f;
    f.key = std::move(key);
    f.kind = SavedKind::Count;
    f.dumpPath = std::move(dumpPath);
    f.readCount = get;
    f.writeCount = set;
    return f;
}

// Builds a row of the signed kinds. Both bounds are inclusive, and a missing value becomes 0
// unless the row names another default.
SavedField number(std::string key, SavedKind kind, int64_t lo, int64_t hi, std::string dumpPath,
                  decltype(SavedField::readValue) get, decltype(SavedField::writeValue) set,
                  int64_t defaultValue = 0) {
    SavedField f;
    f.key = std::move(key);
    f.kind = kind;
    f.lo = lo;
    f.hi = hi;
    f.defaultValue = defaultValue;
    f.dumpPath = std::move(dumpPath);
    f.readValue = get;
    f.writeValue = set;
    return f;
}

template <auto Member>
SavedField topCount(std::string key) {
    // The path is copied from the key before the key is moved into the row; built afterwards it
    // would read a moved-from string.
    std::string path = "/" + key;
    return count(std::move(key), std::move(path), Top<Member>::getCount, Top<Member>::setCount);
}

template <auto Member>
SavedField topInteger(std::string key, int64_t lo, int64_t hi) {
    std::string path = "/" + key;
    return number(std::move(key), SavedKind::Integer, lo, hi, std::move(path), Top<Member>::get,
                  Top<Member>::set);
}

// By default a date may be anything an int32 holds, including times before the epoch, and a
// missing one becomes 0. Rows that need a later start or a default taken from the clock say so.
template <auto Member>
SavedField topDate(std::string key, int64_t lo = INT32_MIN, SavedDefault defaultKind = SavedDefault::Value) {
    std::string path = "/" + key;
    SavedField f = number(std::move(key), SavedKind::Date, lo, INT32_MAX, std::move(path), Top<Member>::get,
                          Top<Member>::set);
    f.defaultKind = defaultKind;
    return f;
}

template <auto Member>
SavedField topFlag(std::string key) {
    std::string path = "/" + key;
    return number(std::move(key), SavedKind::Flag, 0, 1, std::move(path), Top<Member>::get, Top<Member>::set);
}

// Turns a row into one of a list's entry rows. The accessors index the list without a bounds
// check, so a caller must first see that index is below listSize(gm).
SavedField entry(SavedField f, size_t i, size_t (*listSize)(const GameManager&)) {
    f.index = static_cast<uint16_t>(i);
    f.listSize = listSize;
    return f;
}

}  // namespace

// History rows exist only up to MAX_ENEMY_HISTORIES. Were the limit raised alone, the entries
// beyond it would have no row to be saved by.
static_assert(SavedFields::MAX_ENEMY_HISTORIES == static_cast<int>(ENEMY_HISTORY_LIMIT));

// The table is built on the first call and not changed afterwards, so references to its rows stay
// good for the rest of the run.
const std::vector<SavedField>& SavedFields::rows() {
    static const std::vector<SavedField> table = build();
    return table;
}

// Finds a row by its exact store key with a linear scan. There is no "not found" result to test
// for, so pass only keys that build() creates.
const SavedField& SavedFields::row(std::string_view key) {
    for (const SavedField& f : rows()) {
        if (f.key == key) {
            return f;
        }
    }
    std::abort();  // a key the table does not hold is a fault in the caller
}

std::vector<SavedField> SavedFields::build() {
    using GM = GameManager;
    std::vector<SavedField> t;
    // Without a stored value the debut is the moment of the load, not the epoch.
    t.push_back(topDate<&GM::debutDate>("debutDate", INT32_MIN, SavedDefault::Now));
    t.push_back(topCount<&GM::currentHeroNum>("currentHeroNum"));
    t.push_back(topCount<&GM::totalHeroNum>("totalHeroNum"));
    t.push_back(topCount<&GM::maxPossessHeroNum>("maxPossessHeroNum"));
    // An index into the generator table on every tap.
    t.push_back(topInteger<&GM::generatorNum>("generatorNum", 0, GENERATOR_COUNT - 1));
    t.push_back(topInteger<&GM::totalTapGeneratorCount>("totalTapGeneratorCount", 0, INT32_MAX));
    t.push_back(topCount<&GM::totalHeroNumByTap>("totalHeroNumByTap"));
    for (size_t i = 0; i < static_cast<size_t>(STAGE_COUNT); ++i) {
        // Store keys are flat while dump paths are nested: item 1 of stage 3 is kept as
        // "stage_info_3_1_hasPowerupItem" and shown at "/stageInfos/3/hasPowerupItem/1".
        const std::string prefix = "stage_info_" + index(i) + "_";
        const std::string path = "/stageInfos/" + index(i);
        SavedField items = number(
            prefix + "itemCount", SavedKind::Integer, 0, INT32_MAX, path + "/itemCount",
            [](const GM& gm, const SavedField& f) {
                // The accessor captures nothing and takes the stage from the row it is given, so
                // the same code serves every stage.
                return static_cast<int64_t>(gm.stageInfos[f.index].itemCount);
            },
            [](GM& gm, const SavedField& f, int64_t v) {
                gm.stageInfos[f.index].itemCount = static_cast<int32_t>(v);
            });
        // Set directly rather than through entry(), since the stages are not a list that a load
        // resizes. These rows therefore carry no listSize.
        items.index = static_cast<uint16_t>(i);
        t.push_back(std::move(items));
        for (size_t j = 0; j < static_cast<size_t>(POWERUP_ITEM_COUNT); ++j) {
            SavedField owned = number(
                prefix + index(j) + "_hasPowerupItem", SavedKind::Flag, 0, 1,
                path + "/hasPowerupItem/" + index(j),
                [](const GM& gm, const SavedField& f) {
                    return gm.stageInfos[f.index].hasPowerupItem[f.sub] ? int64_t{1} : int64_t{0};
                },
                [](GM& gm, const SavedField& f, int64_t v) {
                    gm.stageInfos[f.index].hasPowerupItem[f.sub] = v != 0;
                });
            // index selects the stage and sub the item within it. Both are needed, or the
            // accessors would work on stage 0 or item 0.
            owned.index = static_cast<uint16_t>(i);
            owned.sub = static_cast<uint16_t>(j);
            t.push_back(std::move(owned));
        }
    }

    // A list's size row: reading it resizes the list (bounded), writing it writes the length, which
    // play never takes beyond the rows there are for its entries.
    t.push_back(number(
        "enemy_history_size", SavedKind::Integer, 0, MAX_ENEMY_HISTORIES, "",
        [](const GM& gm, const SavedField&) {
            // The size written is cut to the number of entry rows: a list of 6 with a limit of 4
            // is written as 4, so the size never promises entries that have no rows.
            return static_cast<int64_t>(std::min<size_t>(gm.enemyHistories.size(), MAX_ENEMY_HISTORIES));
        },
        [](GM& gm, const SavedField&, int64_t v) { gm.enemyHistories.resize(static_cast<size_t>(v)); }));
    // Asks for the length at the time of the call, so after the size row has resized the list the
    // entry rows see the new length.
    const auto historyCount = [](const GM& gm) { return gm.enemyHistories.size(); };
    // Rows are made for every possible slot, whatever the list holds now: 4 histories of 5 rows
    // each give 20. With one history in the list, the rows of slots 1 to 3 exist but must not be
    // used.
    for (size_t k = 0; k < static_cast<size_t>(MAX_ENEMY_HISTORIES); ++k) {
        const std::string prefix = "enemy_history_" + index(k) + "_";
        const std::string path = "/enemyHistories/" + index(k);
        // A visit kind is kept as read (any int32); the load drops a record whose kind is not an enemy.
        t.push_back(entry(number(
                              prefix + "type", SavedKind::Integer, INT32_MIN, INT32_MAX, path + "/type",
                              [](const GM& gm, const SavedField& f) {
                                  return static_cast<int64_t>(gm.enemyHistories[f.index].type);
                              },
                              [](GM& gm, const SavedField& f, int64_t v) {
                                  // A missing kind arrives here as ENEMY_TYPE_NONE, the row's
                                  // default, and so counts as no enemy.
                                  gm.enemyHistories[f.index].type = static_cast<EnemyType>(v);
                              },
                              ENEMY_TYPE_NONE),
                          k, historyCount));
        t.push_back(
            entry(number(
                      prefix + "appearDate", SavedKind::Date, INT32_MIN, INT32_MAX, path + "/appearDate",
                      [](const GM& gm, const SavedField& f) {
                          return static_cast<int64_t>(gm.enemyHistories[f.index].appearDate);
                      },
                      [](GM& gm, const SavedField& f, int64_t v) {
                          gm.enemyHistories[f.index].appearDate = static_cast<int32_t>(v);
                      }),
                  k, historyCount));
        t.push_back(entry(
            count(
                prefix + "killedHeroNum", path + "/killedHeroNum",
                [](const GM& gm, const SavedField& f) { return gm.enemyHistories[f.index].killedHeroNum; },
                [](GM& gm, const SavedField& f, uint64_t v) {
                    gm.enemyHistories[f.index].killedHeroNum = v;
                }),
            k, historyCount));
        t.push_back(entry(
            number(
                prefix + "killed", SavedKind::Flag, 0, 1, path + "/killed",
                [](const GM& gm, const SavedField& f) {
                    return gm.enemyHistories[f.index].killed ? int64_t{1} : int64_t{0};
                },
                [](GM& gm, const SavedField& f, int64_t v) { gm.enemyHistories[f.index].killed = v != 0; }),
            k, historyCount));
        t.push_back(entry(number(
                              prefix + "isBackground", SavedKind::Flag, 0, 1, path + "/isBackground",
                              [](const GM& gm, const SavedField& f) {
                                  return gm.enemyHistories[f.index].isBackground ? int64_t{1} : int64_t{0};
                              },
                              [](GM& gm, const SavedField& f, int64_t v) {
                                  gm.enemyHistories[f.index].isBackground = v != 0;
                              }),
                          k, historyCount));
    }
    t.push_back(topInteger<&GM::totalEnemyAppearCount>("totalEnemyAppearCount", 0, INT32_MAX));
    t.push_back(topInteger<&GM::totalKillEnemyCount>("totalKillEnemyCount", 0, INT32_MAX));
    t.push_back(topCount<&GM::totalHeroNumKilledByEnemy>("totalHeroNumKilledByEnemy"));

    // Works like the history size row: setting it to 5 gives the list 5 entries, and new ones stay
    // default-made until their own rows are set.
    t.push_back(number(
        "enemy_predicate_size", SavedKind::Integer, 0, MAX_ENEMY_PREDICATES, "",
        [](const GM& gm, const SavedField&) {
            return static_cast<int64_t>(std::min<size_t>(gm.enemyPredicates.size(), MAX_ENEMY_PREDICATES));
        },
        [](GM& gm, const SavedField&, int64_t v) { gm.enemyPredicates.resize(static_cast<size_t>(v)); }));
    const auto scheduleCount = [](const GM& gm) { return gm.enemyPredicates.size(); };
    // Two rows for each of the 24 slots, 48 in all.
    for (size_t n = 0; n < static_cast<size_t>(MAX_ENEMY_PREDICATES); ++n) {
        const std::string prefix = "enemy_predicate_" + index(n) + "_";
        const std::string path = "/enemyPredicates/" + index(n);
        t.push_back(entry(number(
                              prefix + "type", SavedKind::Integer, INT32_MIN, INT32_MAX, path + "/type",
                              [](const GM& gm, const SavedField& f) {
                                  return static_cast<int64_t>(gm.enemyPredicates[f.index].getType());
                              },
                              [](GM& gm, const SavedField& f, int64_t v) {
                                  EnemyPredicate& p = gm.enemyPredicates[f.index];
                                  // Type and date are set by separate rows but the visit is
                                  // replaced as a whole, so each setter carries the other half
                                  // over. Without that, setting the date would wipe the type just
                                  // loaded.
                                  p = EnemyPredicate(static_cast<EnemyType>(v), p.getAppearDate());
                              }),
                          n, scheduleCount));
        // Missing or unreadable: 0, and the load drops the visit (the replay would count it at the
        // epoch and draw decades of visits from there).
        t.push_back(
            entry(number(
                      prefix + "appearDate", SavedKind::Date, INT32_MIN, INT32_MAX, path + "/appearDate",
                      [](const GM& gm, const SavedField& f) {
                          return static_cast<int64_t>(gm.enemyPredicates[f.index].getAppearDate());
                      },
                      [](GM& gm, const SavedField& f, int64_t v) {
                          EnemyPredicate& p = gm.enemyPredicates[f.index];
                          p = EnemyPredicate(p.getType(), static_cast<int32_t>(v));
                      }),
                  n, scheduleCount));
    }

    // caseNum bounds the killers (2 per case), so it comes first, as the order has it.
    t.push_back(topInteger<&GM::caseNum>("caseNum", 1, CASE_COUNT));
    // The fixed upper bound is the widest possible one, for a player who owns every case. The
    // bound that fits the game at hand comes from upperOf.
    SavedField killers = topInteger<&GM::killerNum>("killerNum", 0, 2 * static_cast<int64_t>(CASE_COUNT));
    // With caseNum 3 the limit is 6. It is worked out from the GameManager on each call, so it is
    // only right once caseNum holds its loaded value.
    killers.upperOf = [](const GM& gm) { return 2 * static_cast<int64_t>(gm.caseNum); };
    t.push_back(std::move(killers));
    t.push_back(topInteger<&GM::totalUsedKillerCount>("totalUsedKillerCount", 0, INT32_MAX));
    // A missing date becomes 0, the epoch, rather than the time of the load.
    t.push_back(topDate<&GM::lastShareDate>("lastShareDate"));
    t.push_back(topFlag<&GM::gotReviewBonus>("gotReviewBonus"));
    for (size_t i = 0; i < static_cast<size_t>(STAGE_COUNT); ++i) {
        // These keys have no underscore before the number: stage 3 is "rareCharaGotCount3", shown
        // at "/rareCharaGotCount/3".
        SavedField got = number(
            "rareCharaGotCount" + index(i), SavedKind::Integer, 0, INT32_MAX,
            "/rareCharaGotCount/" + index(i),
            [](const GM& gm, const SavedField& f) {
                return static_cast<int64_t>(gm.rareCharaGotCount[f.index]);
            },
            [](GM& gm, const SavedField& f, int64_t v) {
                gm.rareCharaGotCount[f.index] = static_cast<int32_t>(v);
            });
        got.index = static_cast<uint16_t>(i);
        t.push_back(std::move(got));
    }
    // Not after the epoch: the replay would extend the schedule from there.
    t.push_back(topDate<&GM::lastUpdateTime>("lastUpdateTime", 1, SavedDefault::Now));
    // Falls back to lastUpdateTime, so its row has to stay behind that one.
    t.push_back(topDate<&GM::latestSeenTime>("latestSeenTime", 1, SavedDefault::LastUpdateTime));
    t.push_back(topInteger<&GM::tutorialState>("tutorialState", 0, TUTORIAL_STATE_ENDED));
    return t;
}
