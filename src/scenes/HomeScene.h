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
#include "scenes/HomeTabs.h"
#include "scenes/PhotoViewer.h"
#include "scenes/TutorialOverlay.h"
#include "tabs/BaseLayer.h"
#include "tabs/DialogLayer.h"
#include "tabs/TabContext.h"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class Scene;
}  // namespace engine

class HomeScene : public engine::Layer, public TabContext {
public:
    using Callback = TabContext::Callback;

    /// A new scene holding a new home scene layer; an empty scene when building fails.
    static engine::Scene* createScene();
    static HomeScene* create();
    bool init() override;

    // --- Tabs ---
    /// The layer of the current tab; null when that tab has no layer.
    BaseLayer* getCurrentLayer() const { return tabs_.current(); }
    void changeTab(TabType tab) { tabs_.change(tab); }
    void tabHomeCallback(engine::Node*) { tabs_.buttonPressed(TabType::HOME); }
    void tabPowerupCallback(engine::Node*) { tabs_.buttonPressed(TabType::POWERUP); }
    void tabStatusCallback(engine::Node*) { tabs_.buttonPressed(TabType::STATUS); }
    /// Pauses the footer and the current tab.
    void pauseAll() override;
    void resumeAll() override;
    bool isPausingNow() const { return pausing_; }
    /// Disabled buttons ignore touches but are still drawn.
    void setEnableFooter(bool enable);
    /// Header counters, then every tab that exists.
    void drawUpdate();
    /// Rewrites the two header counters.
    void updateViews() { header_.update(); }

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
    uint64_t enemyAttackdCallback() override { return session_->enemyAttacked(); }
    uint64_t enemyKillCallback() override { return session_->enemyKilled(); }
    void startShareBoostCallback() override { session_->shareBoostGranted(); }
    void showNewItemBadgeWithGenerator(int generator) override;
    void showNewItemBadgeWithPowerupItem(int stage, int item) override;
    void hideNewItemBadge() override { footer_.fadeNewBadge(false); }
    void showEnemyBadge() { footer_.fadeEnemyBadge(true); }
    void hideEnemyBadge() { footer_.fadeEnemyBadge(false); }
    void playBgm() override;
    void prodSpeedAnimationStart() { header_.prodSpeedAnimationStart(); }
    void prodSpeedAnimationEnd() { header_.prodSpeedAnimationEnd(); }
    void startFeverEffects();
    void endFeverEffects();
    void showAds();
    void hideAds();

    // --- The session: away summary and local notifications ---
    void scheduleLocalNotifications() { session_->scheduleLocalNotifications(); }
    void procDialogOnEnterForeground() { session_->procDialogOnEnterForeground(); }

    // --- Tutorial (first run) ---
    void initTutorial() { tutorial_->init(); }
    void updateTutorial(float dt) { tutorial_->update(dt); }
    void openTutorial(TutorialState n) { tutorial_->open(n); }
    void closeTutorial(engine::Node* sender) { tutorial_->close(sender); }
    /// A tutorial page is on screen.
    bool isOpenTutorial() const { return tutorial_->isOpen(); }

    // --- Photo viewer ---
    void showPhoto(int index) override { photos_->show(index); }
    void photoEnlargeButtonCallback(engine::Node* sender) { photos_->enlargeButtonPressed(sender); }
    void photoTweetButtonCallback(engine::Node* sender) { PhotoViewer::tweetButtonPressed(sender); }

    // --- Per frame: the session's frame; touches go to the current tab ---
    void update(float dt) override { session_->frame(dt); }
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    // --- The parts, for each other and for tests ---
    const HomeHeader& header() const { return header_; }
    const HomeFooter& footer() const { return footer_; }
    const HomeTabs& tabs() const { return tabs_; }
    HomeSession& session() const { return *session_; }
    const TutorialOverlay& tutorial() const { return *tutorial_; }
    const PhotoViewer& photos() const { return *photos_; }
    engine::LayerColor* getDimLayer() const { return dimLayer_; }

protected:
    HomeScene();
    ~HomeScene() override;

private:
    void initDialog();

    HomeHeader header_;
    HomeFooter footer_;
    HomeTabs tabs_;
    DialogLayer* dialog_ = nullptr;
    engine::LayerColor* dimLayer_ = nullptr;
    bool pausing_ = false;
    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;  // fixed priority: held, removed by hand
    std::unique_ptr<HomeSession> session_ = std::make_unique<HomeSession>(*this);
    std::unique_ptr<TutorialOverlay> tutorial_ = std::make_unique<TutorialOverlay>(*this);
    std::unique_ptr<PhotoViewer> photos_ = std::make_unique<PhotoViewer>(*this);
};
