// The home scene's side of the time away: the local notifications made from the forecast when
// the game leaves, and the summary of the replay shown when the scene is built.

#include "bridge/Native.h"
#include "game/PredicateInfo.h"
#include "scenes/HomeScene.h"
#include "toolkit/Format.h"
#include "toolkit/Texts.h"

void HomeScene::scheduleLocalNotifications() {
    const std::vector<PredicateInfo>* predicts = getGameManager()->getPredicts();
    if (predicts == nullptr)
        return;
    int visits = 0;
    for (const PredicateInfo& p : *predicts) {
        std::string text;
        switch (p.kind) {
            case PredicateKind::EnemyKilled:
                text = getTextLocalNotificationEnemyKilled();
                break;
            case PredicateKind::EnemyAppeared:
                // Every other attacking visit calls the player back: the 1st, 3rd, 5th ...
                ++visits;
                if (visits % 2 == 1)
                    text = getTextLocalNotificationEnemyAppeared();
                break;
            case PredicateKind::BuyNextStage:
                text = getTextLocalNotificationBuyNextStage();
                break;
            case PredicateKind::BuyNextGenerator:
                text = getTextLocalNotificaitonBuyNextGenerator();
                break;
            case PredicateKind::MaxTotalCharaNum:
                text = getTextLocalNotificationMaxTotalCharaNum();
                break;
            case PredicateKind::CharaNumKiriban:
                text = getTextLocalNotificationCharaNumKiriban(p.value);
                break;
            case PredicateKind::ShareBoostRecovered:
                break;
        }
        if (!text.empty())
            Native_ScheduleLocalNotification(p.secSinceNow, text.c_str());
    }
}

void HomeScene::procDialogOnEnterForeground() {
    GameManager* gm = getGameManager();
    const int driven = gm->getKillEnemyNumInBackground();
    const uint64_t taken = gm->getKilledHeroNumInBackground();
    if (driven <= 0 && taken == 0)
        return;

    std::string message;
    // A negative count (a damaged value) is not news.
    if (driven > 0)
        message += formatText(TEXT_DIALOG_FROM_BACKGROUND_KILL_ENEMY_NUM, driven);
    if (taken != 0)
        message += formatText(TEXT_DIALOG_FROM_BACKGROUND_KILLED_HERO_NUM, getCommaStringFromNumber(taken));
    openDialog({.title = TEXT_DIALOG_FROM_BACKGROUND_TITLE, .message = message, .buttonType = ButtonType::OK}, [this](engine::Node*) { closeDialog(); }, nullptr);
}
