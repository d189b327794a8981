#include "scenes/TutorialOverlay.h"

#include "bridge/Native.h"
#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "persistence/SaveManager.h"
#include "scenes/HomeScene.h"
#include "tabs/HomeFieldTab.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

const Vec2 kBelowScreen{320, -568};
const Vec2 kScreenCentre{320, 568};
constexpr float kSlideSeconds = 0.6f;
// How long the field stays empty, with nothing else going on, before the tutorial's enemy is
// brought back.
constexpr float kEnemyReturnSeconds = 3.0f;

}  // namespace

void TutorialOverlay::init() {
    scene_.footer().getPowerupTabItem()->setEnabled(false);
    scene_.footer().getStatusTabItem()->setEnabled(false);
}

void TutorialOverlay::update(float dt) {
    // A page opened under the dialog would slide in behind it, and the dialog's close would give
    // the tab back its touches while the page is still up: it waits for the dialog to close.
    if (isOpen() || scene_.getDialog()->isOpen()) {
        enemyWait_ = 0;
        return;
    }
    GameManager* gm = getGameManager();
    const TutorialState state = gm->getTutorialState();
    bool due = false;
    switch (state) {
        case TUTORIAL_STATE_STEP0:
            due = true;
            break;
        case TUTORIAL_STATE_STEP1:
            due = gm->getTotalHeroNumByTap() >= TUTORIAL_TAP_HERO_NUM;
            break;
        case TUTORIAL_STATE_STEP2:
            due = gm->isScountManAppearing() && gm->getTotalHeroNumKilledByEnemy() > 0;
            break;
        case TUTORIAL_STATE_STEP3: {
            const HomeFieldTab* field = scene_.tabs().homeField();
            due = gm->getTotalEnemyAppearCount() > 0 && !gm->isScountManAppearing() && field != nullptr &&
                  field->hasAllGreenFinished();
            break;
        }
        case TUTORIAL_STATE_ENDED:
            break;
    }
    if (due) {
        enemyWait_ = 0;
        open(state);
        return;
    }
    bringBackEnemy(state, dt);
}

// The tutorial's only enemy comes when stage 0 opens. If it left unbeaten (it goes on striking
// while page 2 is shown and leaves after ten blows), or a return from the background started the
// pages again with stage 0 already open, nothing would ever bring another one: the tutorial
// would never end and nothing would ever be saved. So an empty field at states 2 and 3 calls it
// back, once the game has been left to itself (no page, dialog or all-green effect) for a moment.
void TutorialOverlay::bringBackEnemy(TutorialState state, float dt) {
    GameManager* gm = getGameManager();
    const bool waitingForEnemy =
        (state == TUTORIAL_STATE_STEP2 && gm->getStageItemCount(0) > 0) || state == TUTORIAL_STATE_STEP3;
    if (!waitingForEnemy || gm->isScountManAppearing() || scene_.isPausingNow()) {
        enemyWait_ = 0;
        return;
    }
    enemyWait_ += dt;
    if (enemyWait_ < kEnemyReturnSeconds)
        return;
    enemyWait_ = 0;
    gm->forceAppearEnemy();
}

void TutorialOverlay::open(TutorialState n) {
    scene_.pauseAll();
    const std::string picture = "tutorial" + std::to_string(static_cast<int>(n) + 1) + ".png";
    panel_ = createSprite(&scene_, picture, 11, Vec2(0.5f, 0.5f), kBelowScreen);
    const engine::Size ps = panel_->getContentSize();
    engine::MenuItem* ok = createMenuItemImage(
        "dialog_ok_button.png", [this](Node* s) { close(s); }, Vec2(0.5f, 0.5f), Vec2(0, 0));
    menu_ = createMenu(panel_, ok, nullptr, nullptr, 12, Vec2(0.5f, 0.5f),
                       Vec2(ps.width * 0.5f, ps.height * 0.1f));
    closing_ = false;
    panel_->runAction(engine::MoveTo::create(kSlideSeconds, kScreenCentre));
    if (n == TUTORIAL_STATE_STEP0)
        Native_AnalyticsTutorialBegin();
}

void TutorialOverlay::close(Node* sender) {
    // A second tap while the page slides away would advance the tutorial twice.
    if (panel_ == nullptr || closing_)
        return;
    closing_ = true;
    if (auto* ok = dynamic_cast<engine::MenuItem*>(sender))
        ok->setEnabled(false);
    menu_->setEnabled(false);
    playEffect("se_ok.mp3");
    HomeScene& scene = scene_;
    auto finish = [this, &scene] {
        scene.resumeAll();
        panel_->removeFromParentAndCleanup(true);
        panel_ = nullptr;
        menu_ = nullptr;
        closing_ = false;
        GameManager* gm = getGameManager();
        gm->proceedTutorialState();
        if (!gm->hasTutorialEnded())
            return;
        scene.footer().getPowerupTabItem()->setEnabled(true);
        scene.footer().getStatusTabItem()->setEnabled(true);
        getSaveManager()->saveAt("an event of the home scene");
        Native_AnalyticsTutorialEnded();
        scene.openDialog(
            {.picture = "chara_1.png",
             .title = TEXT_ALERT_BONUS_TUTORIAL_TITLE,
             .message = TEXT_ALERT_BONUS_TUTORIAL,
             .buttonType = ButtonType::OK},
            [&scene](Node*) { scene.closeDialog(); },
            [](Node*) {
                getGameManager()->addHeroNum(TUTORIAL_BONUS_HERO_NUM);
                // The first save was written before the reward: without this one a crash before
                // the next save would take the 100 heroes away again.
                getSaveManager()->saveAt("an event of the home scene");
                playEffect("se_ok.mp3");
            });
    };
    panel_->runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, kBelowScreen),
                                               engine::CallFunc::create(finish)));
}
