#include "game/StateDump.h"

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "game/SavedFields.h"

std::string dumpGameState() {
    return dumpGameState(*getGameManager());
}

std::string dumpGameState(const GameManager& gm) {
    using json = nlohmann::ordered_json;
    json state = json::object();
    // The saved fields come from their table, under the names of the data model; the lists exist
    // even when empty.
    state["stageInfos"] = json::array();
    state["enemyHistories"] = json::array();
    state["enemyPredicates"] = json::array();
    SavedFields::forEach(const_cast<GameManager&>(gm), [&state](const SavedField& f) {
        if (f.dumpPath.empty())
            return;
        json& slot = state[json::json_pointer(f.dumpPath)];
        switch (f.kind) {
            case SavedKind::Count:
                slot = f.getCount();
                break;
            case SavedKind::Flag:
                slot = f.get() != 0;
                break;
            case SavedKind::Date:
            case SavedKind::Integer:
                slot = f.get();
                break;
        }
    });
    for (const StageInfo& stage : gm.stageInfos)
        state["stageInfos"][static_cast<size_t>(stage.getStageIndex())]["stageIndex"] = stage.getStageIndex();

    // The rest of the data model, which no save carries.
    auto predicateJson = [](const EnemyPredicate& p) {
        return json{{"type", static_cast<int>(p.getType())}, {"appearDate", p.getAppearDate()}};
    };
    json predicts = json::array();
    for (const PredicateInfo& p : gm.predicts) {
        predicts.push_back({{"kind", static_cast<int>(p.kind)},
                            {"secSinceNow", p.secSinceNow},
                            {"enemyType", static_cast<int>(p.enemyType)},
                            {"value", p.value}});
    }
    state["heroNumFraction"] = gm.heroNumFraction;
    state["appearingEnemyType"] = static_cast<int>(gm.appearingEnemyType);
    state["appearingEnemyAttackCount"] = gm.appearingEnemyAttackCount;
    state["appearingEnemyKilledHeroNum"] = gm.appearingEnemyKilledHeroNum;
    state["appearingEnemyAppearDate"] = gm.appearingEnemyAppearDate;
    state["enemyPredicate"] = predicateJson(gm.enemyPredicate);
    state["predicts"] = predicts;
    state["killEnemyNumInBackground"] = gm.killEnemyNumInBackground;
    state["killedHeroNumInBackground"] = gm.killedHeroNumInBackground;
    state["delegate"] = gm.delegate != nullptr;
    return state.dump();
}
