// The first-run tutorial of the home scene: four pages that slide up over the screen, each one
// waiting until the player has done what the page before asked.

#include "bridge/Native.h"
#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "persistence/SaveManager.h"
#include "scenes/HomeScene.h"
#include "scenes/TabFactory.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"
#include "toolkit/Texts.h"

using engine::Node;
using engine::Vec2;

namespace {

// Pages are placed by their centre, so at y = -568 a page up to 1136 units tall has its top edge
// at or below -568 + 568 = 0.
const Vec2 kBelowScreen{320, -568};
const Vec2 kScreenCentre{320, 568};
constexpr float kSlideSeconds = 0.6f;
constexpr uint64_t kTappedHeroesForPage1 = 15;
constexpr uint64_t kTutorialBonus = 100;

}  // namespace

// closeTutorial enables both items again, once the manager reports the tutorial as ended.
void HomeScene::initTutorial() {
    powerupTabItem_->setEnabled(false);
    statusTabItem_->setEnabled(false);
}

// Polls the condition of the current state and opens its page when it holds. The state moves on in
// closeTutorial, not here, so the next condition is looked at after the page has gone.
void HomeScene::updateTutorial(float) {
    if (isOpenTutorial())
        return;
    GameManager* gm = getGameManager();
    const TutorialState state = gm->getTutorialState();
    bool due = false;
    switch (state) {
        case TUTORIAL_STATE_STEP0:
            due = true;
            break;
        case TUTORIAL_STATE_STEP1:
            // The running total is compared, so 14 tapped heroes wait, while 15 or 40 open the
            // page.
            due = gm->getTotalHeroNumByTap() >= kTappedHeroesForPage1;
            break;
        case TUTORIAL_STATE_STEP2:
            due = gm->isScountManAppearing() && gm->getTotalHeroNumKilledByEnemy() > 0;
            break;
        case TUTORIAL_STATE_STEP3: {
            const HomeFieldTab* field = homeField();
            // The appearance count tells an enemy that has left from one that has not come yet;
            // without it, a field still waiting for its first visitor could pass. A missing home
            // field keeps the page waiting.
            due = gm->getTotalEnemyAppearCount() > 0 && !gm->isScountManAppearing() && field != nullptr &&
                  field->hasAllGreenFinished();
            break;
        }
        case TUTORIAL_STATE_ENDED:
            break;
    }
    if (due)
        openTutorial(state);
}

void HomeScene::openTutorial(TutorialState n) {
    pauseAll();
    // File names count from 1: a state whose value is 0 loads tutorial1.png.
    const std::string picture = "tutorial" + std::to_string(static_cast<int>(n) + 1) + ".png";
    tutorialPanel_ = createSprite(this, picture, 11, Vec2(0.5f, 0.5f), kBelowScreen);
    const engine::Size ps = tutorialPanel_->getContentSize();
    engine::MenuItem* ok = createMenuItemImage(
        "dialog_ok_button.png", [this](Node* s) { closeTutorial(s); }, Vec2(0.5f, 0.5f), Vec2(0, 0));
    tutorialMenu_ = createMenu(tutorialPanel_, ok, nullptr, nullptr, 12, Vec2(0.5f, 0.5f),
                               Vec2(ps.width * 0.5f, ps.height * 0.1f));
    tutorialClosing_ = false;
    tutorialPanel_->runAction(engine::MoveTo::create(kSlideSeconds, kScreenCentre));
    if (n == TUTORIAL_STATE_STEP0)
        Native_AnalyticsTutorialBegin();
}

void HomeScene::closeTutorial(Node*) {
    // A second tap while the page slides away would advance the tutorial twice.
    if (tutorialPanel_ == nullptr || tutorialClosing_)
        return;
    // The panel pointer stays set during the slide, so this flag is what turns a second call away.
    tutorialClosing_ = true;
    tutorialMenu_->setEnabled(false);
    playEffect("se_ok.mp3");
    // Runs when the slide is over. The state advances before hasTutorialEnded is asked, so closing
    // the last page reaches the code that unlocks the tabs.
    auto finish = [this] {
        resumeAll();
        tutorialPanel_->removeFromParentAndCleanup(true);
        tutorialPanel_ = nullptr;
        tutorialMenu_ = nullptr;
        tutorialClosing_ = false;
        GameManager* gm = getGameManager();
        gm->proceedTutorialState();
        if (!gm->hasTutorialEnded())
            return;
        powerupTabItem_->setEnabled(true);
        statusTabItem_->setEnabled(true);
        save();
        Native_AnalyticsTutorialEnded();
        openDialog(
            "chara_1.png", 1.0f, TEXT_ALERT_BONUS_TUTORIAL_TITLE, CharaType::NONE, 0, "",
            TEXT_ALERT_BONUS_TUTORIAL, ButtonType::OK, [this](Node*) { closeDialog(); },
            [](Node*) {
                getGameManager()->addHeroNum(kTutorialBonus);
                playEffect("se_ok.mp3");
            });
    };
    tutorialPanel_->runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, kBelowScreen),
                                                       engine::CallFunc::create(finish)));
}
