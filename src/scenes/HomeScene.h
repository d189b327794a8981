#pragma once
// The game's main screen: the header with the two counters, the footer with the three tab
// buttons and their badges, the tab layers between them, the one dialog with its dimming layer,
// the music and the boost's looks. It hosts the tabs and the field (TabContext). The running game
// behind it (the order of a frame, the GameManagerDelegate, the away summary) is its session
// (HomeSession); the first-run tutorial and the photo viewer are TutorialOverlay and PhotoViewer,
// each over the current tab. The operations of those three stay here as one-line forwards.
//
// Ownership: entered from the title scene and kept until the process ends. The scene graph owns
// every child; the pointers below are non-owning. The scene owns its session, tutorial and photo
// viewer; the dialog keeps the only copies of its callbacks.
//
// Tabs come from TabFactory; a tab whose class is not plugged in is absent and every operation on
// it is skipped.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "game/GameManager.h"
#include "scenes/HomeFooter.h"
#include "scenes/HomeHeader.h"
#include "scenes/HomeSession.h"
#include "scenes/PhotoViewer.h"
#include "scenes/TutorialOverlay.h"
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

class HomeScene : public engine::Layer, public TabContext {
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
    void openDialog(const DialogLayer::Content& content, Callback mainCallback,
                    Callback closeCallback) override;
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

    // --- The session: away summary and local notifications ---
    HomeSession* getSession() const { return session_.get(); }
    void scheduleLocalNotifications() { session_->scheduleLocalNotifications(); }
    void procDialogOnEnterForeground() { session_->procDialogOnEnterForeground(); }

    // --- Tutorial (first run) ---
    void initTutorial() { tutorial_->init(); }
    void updateTutorial(float dt) { tutorial_->update(dt); }
    void openTutorial(TutorialState n) { tutorial_->open(n); }
    void closeTutorial(engine::Node* sender) { tutorial_->close(sender); }
    /// A tutorial page is on screen.
    bool isOpenTutorial() const { return tutorial_->isOpen(); }
    engine::Sprite* getTutorialPanel() const { return tutorial_->getPanel(); }

    // --- Photo viewer ---
    void showPhoto(int index) override { photos_->show(index); }
    void photoEnlargeButtonCallback(engine::Node* sender) { photos_->enlargeButtonPressed(sender); }
    void photoTweetButtonCallback(engine::Node* sender) { PhotoViewer::tweetButtonPressed(sender); }
    bool isShowingPhoto() const { return photos_->isShowing(); }
    engine::Sprite* getPhotoNode() const { return photos_->getPhotoNode(); }
    engine::Sprite* getEnlargedPhoto() const { return photos_->getEnlargedPhoto(); }

    // --- Per frame: the session's frame ---
    void update(float dt) override { session_->frame(dt); }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- Read access for the field, the tabs and tests ---
    BaseLayer* getHomeLayer() const { return homeLayer_; }
    BaseLayer* getPowerupLayer() const { return powerupLayer_; }
    BaseLayer* getStatusLayer() const { return statusLayer_; }
    const engine::Rect& getTabRect() const { return tabRect_; }
    engine::Sprite* getHeader() const { return header_.getHeader(); }
    engine::Label* getHeroLabel() const { return header_.getHeroLabel(); }
    engine::Label* getSpeedLabel() const { return header_.getSpeedLabel(); }
    engine::Sprite* getFooter() const { return footer_.getFooter(); }
    engine::Menu* getFooterMenu() const { return footer_.getMenu(); }
    engine::MenuItemImage* getHomeTabItem() const { return footer_.getHomeTabItem(); }
    engine::MenuItemImage* getPowerupTabItem() const { return footer_.getPowerupTabItem(); }
    engine::MenuItemImage* getStatusTabItem() const { return footer_.getStatusTabItem(); }
    engine::Sprite* getEnemyBadge() const { return footer_.getEnemyBadge(); }
    engine::Sprite* getNewBadge() const { return footer_.getNewBadge(); }
    engine::LayerColor* getDimLayer() const { return dimLayer_; }
    float getEnemyAttackTimer() const { return session_->getEnemyAttackTimer(); }
    /// The home field's role, or null while the home tab has no layer.
    HomeFieldTab* homeField() const;

protected:
    HomeScene();
    ~HomeScene() override;

private:
    BaseLayer* buildTab(TabType tab);
    void initDialog();
    void onBackKey();
    /// A footer tab button: shows that tab, or scrolls it to the top when it is shown already.
    void tabButtonPressed(TabType tab);
    PowerupTab* powerupTab() const;

    // The home scene's state.
    TabType currentTab_ = TabType::HOME;
    HomeHeader header_;
    HomeFooter footer_;
    BaseLayer* homeLayer_ = nullptr;
    BaseLayer* powerupLayer_ = nullptr;
    BaseLayer* statusLayer_ = nullptr;
    engine::Rect tabRect_;
    DialogLayer* dialog_ = nullptr;
    engine::LayerColor* dimLayer_ = nullptr;
    bool pausing_ = false;
    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;  // fixed priority: held, removed by hand
    std::unique_ptr<HomeSession> session_ = std::make_unique<HomeSession>(*this);
    std::unique_ptr<TutorialOverlay> tutorial_ = std::make_unique<TutorialOverlay>(*this);
    std::unique_ptr<PhotoViewer> photos_ = std::make_unique<PhotoViewer>(*this);
};
