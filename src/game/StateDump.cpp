#include "game/StateDump.h"

#include <nlohmann/json.hpp>

#include "game/GameManager.h"

std::string dumpGameState() {
    return dumpGameState(*getGameManager());
}

std::string dumpGameState(const GameManager& gm) {
    using json = nlohmann::ordered_json;
    json stages = json::array();
    for (const StageInfo& stage : gm.stageInfos) {
        json items = json::array();
        for (int j = 0; j < StageInfo::getMaxPowerupItemCount(); ++j)
            items.push_back(stage.isPowerupItemSold(j));
        stages.push_back({{"stageIndex", stage.getStageIndex()},
                          {"itemCount", stage.getItemCount()},
                          {"hasPowerupItem", items}});
    }
    json histories = json::array();
    for (const EnemyHistory& h : gm.enemyHistories) {
        histories.push_back({{"type", static_cast<int>(h.type)},
                             {"appearDate", h.appearDate},
                             {"killedHeroNum", h.killedHeroNum},
                             {"killed", h.killed},
                             {"isBackground", h.isBackground}});
    }
    auto predicateJson = [](const EnemyPredicate& p) {
        return json{{"type", static_cast<int>(p.getType())}, {"appearDate", p.getAppearDate()}};
    };
    json schedule = json::array();
    for (const EnemyPredicate& p : gm.enemyPredicates)
        schedule.push_back(predicateJson(p));
    json predicts = json::array();
    for (const PredicateInfo& p : gm.predicts) {
        predicts.push_back({{"kind", static_cast<int>(p.kind)},
                            {"secSinceNow", p.secSinceNow},
                            {"enemyType", static_cast<int>(p.enemyType)},
                            {"value", p.value}});
    }

    // Insertion order follows the data model.
    json state = json::object();
    state["debutDate"] = gm.debutDate;
    state["currentHeroNum"] = gm.currentHeroNum;
    state["totalHeroNum"] = gm.totalHeroNum;
    state["maxPossessHeroNum"] = gm.maxPossessHeroNum;
    state["heroNumFraction"] = gm.heroNumFraction;
    state["rareCharaGotCount"] = gm.rareCharaGotCount;
    state["generatorNum"] = gm.generatorNum;
    state["totalTapGeneratorCount"] = gm.totalTapGeneratorCount;
    state["totalHeroNumByTap"] = gm.totalHeroNumByTap;
    state["stageInfos"] = stages;
    state["appearingEnemyType"] = static_cast<int>(gm.appearingEnemyType);
    state["appearingEnemyAttackCount"] = gm.appearingEnemyAttackCount;
    state["appearingEnemyKilledHeroNum"] = gm.appearingEnemyKilledHeroNum;
    state["appearingEnemyAppearDate"] = gm.appearingEnemyAppearDate;
    state["enemyHistories"] = histories;
    state["totalEnemyAppearCount"] = gm.totalEnemyAppearCount;
    state["totalKillEnemyCount"] = gm.totalKillEnemyCount;
    state["totalHeroNumKilledByEnemy"] = gm.totalHeroNumKilledByEnemy;
    state["enemyPredicate"] = predicateJson(gm.enemyPredicate);
    state["enemyPredicates"] = schedule;
    state["caseNum"] = gm.caseNum;
    state["killerNum"] = gm.killerNum;
    state["totalUsedKillerCount"] = gm.totalUsedKillerCount;
    state["lastShareDate"] = gm.lastShareDate;
    state["gotReviewBonus"] = gm.gotReviewBonus;
    state["lastUpdateTime"] = gm.lastUpdateTime;
    state["latestSeenTime"] = gm.latestSeenTime;
    state["predicts"] = predicts;
    state["tutorialState"] = static_cast<int>(gm.tutorialState);
    state["killEnemyNumInBackground"] = gm.killEnemyNumInBackground;
    state["killedHeroNumInBackground"] = gm.killedHeroNumInBackground;
    state["delegate"] = gm.delegate != nullptr;
    return state.dump();
}
