/*
 * Drives one frame of the running game and turns what the rules report into field actions, badges,
 * saves and notifications. A frame takes the host's answers first, then advances the rules, the
 * tabs, the enemy's timer and the views, and last the tutorial. After start() the game manager
 * calls back into the session, while the events of the field and the tabs are passed on to the
 * manager. The attack timer links these paths: an enemy's arrival or defeat sets it, and the frame
 * counts it down.
 */
#include "scenes/HomeSession.h"

#include "bridge/Native.h"
#include "game/PredicateInfo.h"
#include "persistence/SaveManager.h"
#include "scenes/GameApplication.h"
#include "scenes/HomeScene.h"
#include "tabs/HomeFieldTab.h"
#include "toolkit/Format.h"
#include "toolkit/Texts.h"

HomeSession::HomeSession(HomeScene& scene) : scene_(scene) {}

HomeSession::~HomeSession() {
    // The delegate must never point at a session that is gone.
    if (getGameManager()->getDelegate() == this)
        getGameManager()->setDelegate(nullptr);
}

void HomeSession::start() {
    getGameManager()->setDelegate(this);
}

void HomeSession::save() {
    getSaveManager()->saveAt("an event of the home scene");
}

// --- Per frame ---------------------------------------------------------------------------------

void HomeSession::frame(float dt) {
    // The time away has been replayed by the foreground sequence; it is not credited again.
    if (GameApplication::takeFirstFrameAfterForeground())
        dt = 0;

    Native_CheckPollingAll();
    // Repeated on each frame with an open dialog, before the tabs update, so that a layer resumed
    // in between is paused again. The rules below still receive their dt.
    if (scene_.getDialog()->isOpen())
        scene_.pauseAll();
    getGameManager()->update(static_cast<double>(dt));
    scene_.tabs().update(dt);
    updateEnemy(dt);
    // Drawn after the rules, the tabs and the enemy's blow, so the views can show the results of
    // this same frame.
    scene_.updateViews();
    if (!getGameManager()->hasTutorialEnded())
        scene_.updateTutorial(dt);
}

void HomeSession::updateEnemy(float dt) {
    if (!getGameManager()->isScountManAppearing())
        return;
    enemyAttackTimer_ -= dt;
    // Adding the interval instead of assigning it keeps the overshoot, so the rhythm does not
    // drift: with 0.02 s left and a dt of 0.05 the timer is at -0.03, and an interval of 2 s would
    // leave 1.97. At most one blow is tried per frame, and the timer is rearmed even without a
    // home field.
    if (enemyAttackTimer_ < 0) {
        if (HomeFieldTab* field = scene_.tabs().homeField())
            field->enemyTryAttack();
        enemyAttackTimer_ += GameManager::getEnemyAttackInterval();
    }
}

// --- Events from the field and the tabs --------------------------------------------------------

uint64_t HomeSession::enemyAttacked() {
    return getGameManager()->killHeroByEnemy();
}

uint64_t HomeSession::enemyKilled() {
    uint64_t bonus = 0;
    getGameManager()->killEnemy(&bonus);
    // Saved after killEnemy, so the stored game already includes the outcome of the fight.
    save();
    enemyAttackTimer_ = 0;
    scene_.hideEnemyBadge();
    return bonus;
}

void HomeSession::shareBoostGranted() {
    GameManager* gm = getGameManager();
    gm->shareBoost();
    save();
    scene_.prodSpeedAnimationStart();
    scene_.updateViews();
    scene_.startFeverEffects();
    if (gm->isScountManAppearing())
        gm->disappearEnemy();
}

// --- GameManagerDelegate -----------------------------------------------------------------------

void HomeSession::appearEnemy(EnemyType type) {
    save();
    if (HomeFieldTab* field = scene_.tabs().homeField())
        field->appearEnemy(type);
    // Gives the newcomer a full interval before its first blow. Left at the 0 that enemyKilled
    // sets, the timer would drop below zero on the next frame with a positive dt and strike at
    // once.
    enemyAttackTimer_ = GameManager::getEnemyAttackInterval();
    scene_.showEnemyBadge();
}

// The timer needs no reset here: updateEnemy does not count while no enemy is present, and
// appearEnemy sets it anew.
void HomeSession::disappearEnemy() {
    save();
    if (HomeFieldTab* field = scene_.tabs().homeField())
        field->disappearEnemy();
    scene_.hideEnemyBadge();
}

void HomeSession::shareBoostEnded() {
    save();
    scene_.prodSpeedAnimationEnd();
    scene_.endFeverEffects();
    scene_.playBgm();
}

// Nothing to do when a forecast is ready: scheduleLocalNotifications fetches it from the manager
// when the game goes to the background.
void HomeSession::predicated() {}

void HomeSession::predicateRealized() {
    scene_.drawUpdate();
}

void HomeSession::onEnterBackground(GameManager* manager) {
    // Cancelled before anything new is scheduled, so notifications from an earlier trip to the
    // background do not pile up beside the new ones.
    Native_UnscheduleAllLocalNotifications();
    // Nothing is scheduled while the tutorial runs (there is no forecast yet).
    if (manager->hasTutorialEnded())
        scheduleLocalNotifications();
}

void HomeSession::onEnterForeground(GameManager*) {
    Native_AnalyticsAppOpen();
}

// --- Away summary and local notifications ------------------------------------------------------

void HomeSession::scheduleLocalNotifications() {
    const std::vector<PredicateInfo>* predicts = getGameManager()->getPredicts();
    if (predicts == nullptr)
        return;
    int visits = 0;
    for (const PredicateInfo& p : *predicts) {
        // Starts empty for each entry, and an entry that leaves it empty schedules nothing. That
        // is how the 2nd and 4th enemy visits and a recovered boost are passed over.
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

void HomeSession::procDialogOnEnterForeground() {
    GameManager* gm = getGameManager();
    // The two counts are judged separately: with -1 driven off and 5 heroes taken the dialog opens
    // with the second sentence alone, and with -1 and 0 it does not open.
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
    // The callback captures the scene rather than this session, so closing the dialog does not
    // depend on the session still existing.
    HomeScene& scene = scene_;
    scene.openDialog(
        {.title = TEXT_DIALOG_FROM_BACKGROUND_TITLE, .message = message, .buttonType = ButtonType::OK},
        [&scene](engine::Node*) { scene.closeDialog(); }, nullptr);
}
