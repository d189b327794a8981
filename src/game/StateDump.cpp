/*
 * Writes the whole game state as one JSON object. Saved fields are gathered first by walking the
 * saved-field table, each placed by its dump path; the values that no save carries are then read
 * straight from the GameManager. A last pass picks from both sets in a fixed order of names, so
 * the output order does not depend on the order of the save.
 */
#include "game/StateDump.h"

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/SavedFields.h"

std::string dumpGameState() {
    return dumpGameState(*getGameManager());
}

std::string dumpGameState(const GameManager& gm) {
    using json = nlohmann::ordered_json;
    // The saved fields come from their table, under the names of the data model.
    json saved = json::object();
    SavedFields::forEach(gm, [&saved, &gm](const SavedField& f) {
        // List sizes have no path, as the array's length shows them. An empty JSON pointer means
        // the whole document, so letting one through would overwrite everything gathered so far.
        if (f.dumpPath.empty())
            return;
        // Indexing by pointer creates the missing levels on the way, a numeric part making an
        // array: "/stageInfos/0/itemCount" yields an array whose first element is an object.
        json& slot = saved[json::json_pointer(f.dumpPath)];
        switch (f.kind) {
            case SavedKind::Count:
                // Stays unsigned, so counts above 2^63 - 1 come out exact.
                slot = f.getCount(gm);
                break;
            case SavedKind::Flag:
                // The comparison makes this true or false in the JSON instead of 1 or 0.
                slot = f.get(gm) != 0;
                break;
            case SavedKind::Date:
            case SavedKind::Integer:
                slot = f.get(gm);
                break;
        }
    });
    json stages = json::array();
    for (size_t i = 0; i < gm.stageInfos.size(); ++i) {
        // The stage's index is in no saved row, so it is added here. Starting the object with it
        // also puts it first, since ordered_json keeps the order of insertion.
        json stage = {{"stageIndex", gm.stageInfos[i].getStageIndex()}};
        stage.update(saved["stageInfos"][i]);
        stages.push_back(stage);
    }
    saved["stageInfos"] = stages;

    // The rest of the data model, which no save carries.
    auto predicateJson = [](const EnemyPredicate& p) {
        return json{{"type", static_cast<int>(p.getType())}, {"appearDate", p.getAppearDate()}};
    };
    // An explicit array, so that an empty forecast is dumped as [] and not as null.
    json predicts = json::array();
    for (const PredicateInfo& p : gm.predicts) {
        predicts.push_back({{"kind", static_cast<int>(p.kind)},
                            {"secSinceNow", p.secSinceNow},
                            {"enemyType", static_cast<int>(p.enemyType)},
                            {"value", p.value}});
    }
    const json notSaved = {{"heroNumFraction", gm.heroNumFraction},
                           {"appearingEnemyType", static_cast<int>(gm.appearingEnemyType)},
                           {"appearingEnemyAttackCount", gm.appearingEnemyAttackCount},
                           {"appearingEnemyKilledHeroNum", gm.appearingEnemyKilledHeroNum},
                           {"appearingEnemyAppearDate", gm.appearingEnemyAppearDate},
                           {"enemyPredicate", predicateJson(gm.enemyPredicate)},
                           {"predicts", predicts},
                           {"killEnemyNumInBackground", gm.killEnemyNumInBackground},
                           {"killedHeroNumInBackground", gm.killedHeroNumInBackground},
                           {"delegate", gm.delegate != nullptr}};

    // The data model's order.
    static const char* const kOrder[] = {"debutDate",
                                         "currentHeroNum",
                                         "totalHeroNum",
                                         "maxPossessHeroNum",
                                         "heroNumFraction",
                                         "rareCharaGotCount",
                                         "generatorNum",
                                         "totalTapGeneratorCount",
                                         "totalHeroNumByTap",
                                         "stageInfos",
                                         "appearingEnemyType",
                                         "appearingEnemyAttackCount",
                                         "appearingEnemyKilledHeroNum",
                                         "appearingEnemyAppearDate",
                                         "enemyHistories",
                                         "totalEnemyAppearCount",
                                         "totalKillEnemyCount",
                                         "totalHeroNumKilledByEnemy",
                                         "enemyPredicate",
                                         "enemyPredicates",
                                         "caseNum",
                                         "killerNum",
                                         "totalUsedKillerCount",
                                         "lastShareDate",
                                         "gotReviewBonus",
                                         "lastUpdateTime",
                                         "latestSeenTime",
                                         "predicts",
                                         "tutorialState",
                                         "killEnemyNumInBackground",
                                         "killedHeroNumInBackground",
                                         "delegate"};
    json state = json::object();
    // Only names in kOrder reach the output, so a new field, saved or not, must also be added
    // there to be seen.
    for (const char* name : kOrder) {
        // A saved list without entries has created no slot above, so its name is in neither set
        // and falls through to the empty array.
        if (notSaved.contains(name))
            state[name] = notSaved[name];
        else if (saved.contains(name))
            state[name] = saved[name];
        else
            state[name] = json::array();  // a list with no entries
    }
    // Without an indent argument the text comes out compact, on a single line.
    return state.dump();
}
