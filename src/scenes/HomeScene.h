#pragma once
// The game's main screen and the driver of the running game: the header with the two counters,
// the footer with the three tab buttons and their badges, the tab layers between them, the one
// dialog with its dimming layer, and the per-frame order of the game (host callbacks, game state,
// tabs, the enemy's attack rhythm, counters). It is the one GameManagerDelegate: enemy visits,
// the end of a share boost, the forecast and the replay of the time away become field actions,
// badges, music, saves and local notifications here. It also runs the first-run tutorial and the
// photo viewer, each over the current tab (sources HomeSceneTutorial.cpp, HomeScenePhoto.cpp; the
// away summary and the notifications are in HomeSceneAway.cpp).
//
// Ownership: entered from the title scene and kept until the process ends. The scene graph owns
// every child; the pointers below are non-owning. The dialog keeps the only copies of its callbacks.
// While it exists it is GameManager's delegate; it unregisters itself when destroyed.
//
// Tabs come from TabFactory; a tab whose class is not plugged in is absent and every operation on
// it is skipped.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "game/GameManager.h"
#include "tabs/BaseLayer.h"
#include "tabs/DialogLayer.h"
#include "tabs/TabContext.h"

namespace engine {
class EventListenerTouchOneByOne;
class Label;
class LayerColor;
class Menu;
class MenuItem;
class MenuItemImage;
class Scene;
class Sprite;
}  // namespace engine

class HomeFieldTab;
class PowerupTab;
class StatusTab;

class HomeScene : public engine::Layer, public GameManagerDelegate, public TabContext {
public:
    using Callback = TabContext::Callback;

    /// A new scene holding a new home scene layer; an empty scene when building fails.
    static engine::Scene* createScene();
    static HomeScene* create();
    bool init() override;

    // --- Tabs ---
    /// The layer of the current tab; null when that tab has no layer.
    BaseLayer* getCurrentLayer() const;
    TabType getCurrentTab() const { return currentTab_; }
    void changeTab(TabType tab);
    void tabHomeCallback(engine::Node* sender);
    void tabPowerupCallback(engine::Node* sender);
    void tabStatusCallback(engine::Node* sender);
    /// Pauses the footer and the current tab.
    void pauseAll() override;
    void resumeAll() override;
    bool isPausingNow() const { return pausing_; }
    /// Disabled buttons ignore touches but are still drawn.
    void setEnableFooter(bool enable);
    /// Header counters, then every tab that exists.
    void drawUpdate();
    /// Rewrites the two header counters.
    void updateViews();

    // --- Dialog wrappers: the only way to open the dialog (the dialog keeps the callbacks) ---
    void openDialog(const DialogLayer::Content& content, Callback mainCallback, Callback closeCallback) override;
    void openWallDialog(const std::string& picture, ButtonType buttonType, Callback mainCallback) override;
    void updateDialog(const DialogLayer::Content& content, Callback mainCallback) override;
    void closeDialog() override;
    DialogLayer* getDialog() const override { return dialog_; }
    /// The dialog's main callback, as its main button runs it.
    void execDialogCallback(engine::Node* sender);
    /// The dialog is closing with its close callback: lifts the pause and the dimming first.
    void closeDialogCallback(engine::Node* sender);

    // --- Events from the field and the tabs ---
    uint64_t enemyAttackdCallback() override;
    uint64_t enemyKillCallback() override;
    void startShareBoostCallback() override;
    void showNewItemBadgeWithGenerator(int generator) override;
    void showNewItemBadgeWithPowerupItem(int stage, int item) override;
    void hideNewItemBadge() override;
    void showEnemyBadge();
    void hideEnemyBadge();
    void playBgm() override;
    void prodSpeedAnimationStart();
    void prodSpeedAnimationEnd();
    void startFeverEffects();
    void endFeverEffects();
    void showAds();
    void hideAds();

    // --- Away summary and local notifications ---
    /// One notification per forecast entry that has a text.
    void scheduleLocalNotifications();
    /// Opens the summary of the last replay of the time away, when there is something to tell.
    void procDialogOnEnterForeground();

    // --- Tutorial (first run) ---
    /// Holds back the powerup and status tabs until the tutorial has ended.
    void initTutorial();
    /// Opens the page of the current state once its condition holds and neither a page nor the
    /// dialog is shown. At steps 2 and 3 an enemy is called back when the field has stayed empty
    /// for 3 s of unpaused play (the tutorial's only enemy may have gone for good).
    void updateTutorial(float dt);
    /// Slides page n up over the screen and pauses the game around it.
    void openTutorial(TutorialState n);
    /// The page's OK button: slides it away and advances the tutorial.
    void closeTutorial(engine::Node* sender);
    /// A tutorial page is on screen.
    bool isOpenTutorial() const { return tutorialPanel_ != nullptr; }
    engine::Sprite* getTutorialPanel() const { return tutorialPanel_; }

    // --- Photo viewer ---
    /// Shows photo i (0..11) over everything; a tap beside it closes the viewer.
    void showPhoto(int index) override;
    /// Shows the enlarged portrait of the button's photo (its tag).
    void photoEnlargeButtonCallback(engine::Node* sender);
    /// Posts the button's photo (its tag).
    void photoTweetButtonCallback(engine::Node* sender);
    bool isShowingPhoto() const { return photoNode_ != nullptr; }
    engine::Sprite* getPhotoNode() const { return photoNode_; }
    engine::Sprite* getEnlargedPhoto() const { return enlargedPhoto_; }

    // --- GameManagerDelegate ---
    void appearEnemy(EnemyType type) override;
    void disappearEnemy() override;
    void shareBoostEnded() override;
    void predicated() override;
    void predicateRealized() override;
    void onEnterBackground(GameManager* manager) override;
    void onEnterForeground(GameManager* manager) override;

    // --- Per frame ---
    void update(float dt) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- Read access for the field, the tabs and tests ---
    BaseLayer* getHomeLayer() const { return homeLayer_; }
    BaseLayer* getPowerupLayer() const { return powerupLayer_; }
    BaseLayer* getStatusLayer() const { return statusLayer_; }
    const engine::Rect& getTabRect() const { return tabRect_; }
    engine::Sprite* getHeader() const { return header_; }
    engine::Label* getHeroLabel() const { return heroLabel_; }
    engine::Label* getSpeedLabel() const { return speedLabel_; }
    engine::Sprite* getFooter() const { return footer_; }
    engine::Menu* getFooterMenu() const { return footerMenu_; }
    engine::MenuItemImage* getHomeTabItem() const { return homeTabItem_; }
    engine::MenuItemImage* getPowerupTabItem() const { return powerupTabItem_; }
    engine::MenuItemImage* getStatusTabItem() const { return statusTabItem_; }
    engine::Sprite* getEnemyBadge() const { return enemyBadge_; }
    engine::Sprite* getNewBadge() const { return newBadge_; }
    engine::LayerColor* getDimLayer() const { return dimLayer_; }
    float getEnemyAttackTimer() const { return enemyAttackTimer_; }

protected:
    HomeScene();
    ~HomeScene() override;

private:
    BaseLayer* buildTab(TabType tab);
    void initDialog();
    void updateEnemy(float dt);
    void onBackKey();
    void fadeBadge(engine::Sprite* badge, bool in);
    HomeFieldTab* homeField() const;
    /// A footer tab button: shows that tab, or scrolls it to the top when it is shown already.
    void tabButtonPressed(TabType tab);
    PowerupTab* powerupTab() const;
    void save();
    void photoTouchEnded(engine::Touch* touch);
    void bringBackTutorialEnemy(TutorialState state, float dt);

    // The home scene's state.
    TabType currentTab_ = TabType::HOME;
    engine::Sprite* header_ = nullptr;
    engine::Label* heroLabel_ = nullptr;
    engine::Label* speedLabel_ = nullptr;
    engine::Sprite* footer_ = nullptr;
    engine::MenuItemImage* homeTabItem_ = nullptr;
    engine::MenuItemImage* powerupTabItem_ = nullptr;
    engine::MenuItemImage* statusTabItem_ = nullptr;
    engine::Menu* footerMenu_ = nullptr;
    engine::Sprite* enemyBadge_ = nullptr;
    engine::Sprite* newBadge_ = nullptr;
    BaseLayer* homeLayer_ = nullptr;
    BaseLayer* powerupLayer_ = nullptr;
    BaseLayer* statusLayer_ = nullptr;
    engine::Rect tabRect_;
    DialogLayer* dialog_ = nullptr;
    engine::LayerColor* dimLayer_ = nullptr;
    engine::EventListenerTouchOneByOne* photoListener_ = nullptr;
    engine::Sprite* photoNode_ = nullptr;
    engine::Sprite* enlargedPhoto_ = nullptr;
    bool pausing_ = false;
    engine::Sprite* tutorialPanel_ = nullptr;
    engine::Menu* tutorialMenu_ = nullptr;
    float enemyAttackTimer_ = 0;

    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;  // fixed priority: held, removed by hand
    bool tutorialClosing_ = false;  // a page is sliding away; its OK button is dead
    float tutorialEnemyWait_ = 0;   // seconds the tutorial has waited on an empty field
    engine::MenuItemImage* photoEnlargeButton_ = nullptr;
    // What the header counters show now.
    bool shownValid_ = false;
    uint64_t shownHeroNum_ = 0;
    double shownSpeed_ = 0;
};
