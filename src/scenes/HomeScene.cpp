/*
 * Builds the main screen and routes its events to the parts that handle them. init() works in
 * order of need: header and footer come first, because the tab area is measured from their sizes,
 * then the tabs and the dialog, and near the end the session starts. Touches go to whichever tab
 * is current. Opening a dialog pauses the footer and that tab and shows the dimming layer; the
 * dialog's closing handler undoes both.
 */
#include "scenes/HomeScene.h"

#include <utility>

#include "bridge/Native.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tabs/HomeFieldTab.h"
#include "tabs/PowerupTab.h"
#include "toolkit/DesignSize.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/SceneManager.h"
#include "toolkit/Sound.h"

using engine::Node;
using engine::Vec2;

engine::Scene* HomeScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (HomeScene* layer = HomeScene::create())
        scene->addChild(layer);
    return scene;
}

// Only a layer whose init() succeeded is handed to the autorelease pool, so the caller must add it
// to a parent to keep it. After a failure it is deleted at once, and the destructor has to cope
// with a half-built object.
HomeScene* HomeScene::create() {
    auto* scene = new HomeScene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

HomeScene::HomeScene() = default;

HomeScene::~HomeScene() {
    // The listener's callbacks capture this, so it has to be removed before the layer is gone.
    // release() balances the retain() in init(); the pointer is null if init() failed before
    // creating the listener.
    if (touchListener_ != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_);
        touchListener_->release();
    }
}

bool HomeScene::init() {
    if (!Layer::init())
        return false;
    GameManager* gm = getGameManager();

    getSceneManager()->registerFade(this, 3);

    touchListener_ = createSingleTouchListener(
        this, [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); },
        [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); }, true, 100);
    // Held while kept: the dispatcher may drop it first (an engine that ends before the next
    // frame), and the destructor still removes it.
    touchListener_->retain();

    createSprite(this, "bg.png", 0, Vec2(0, 0), Vec2(0, 210));

    header_.build(this);
    const engine::Size hs = header_.getHeader()->getContentSize();

    footer_.build(
        this, [this](Node* s) { tabHomeCallback(s); }, [this](Node* s) { tabPowerupCallback(s); },
        [this](Node* s) { tabStatusCallback(s); });
    const engine::Size fs = footer_.getFooter()->getContentSize();

    createSprite(this, "logo_banner.png", 2, Vec2(0.5f, 0), Vec2(320, 110));

    // The rect's top edge lies one point above the header's lower edge; 100 points stay free
    // above the footer.
    const engine::Rect tabRect(0, fs.height + 100, kDesignWidth,
                               kDesignHeight - fs.height - hs.height - 100 + 1);

    // With a footer 120 high and a header 150 high, the rect starts at y = 220 and is
    // kDesignHeight - 369 high. Its top is then kDesignHeight - 149, one point above the header's
    // lower edge at kDesignHeight - 150.
    tabs_.build(*this, tabRect);

    initDialog();

    // The back key may be released with no dialog open; closeDialog() checks for that.
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::BACK)
            closeDialog();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    pausing_ = false;

    if (!gm->hasTutorialEnded())
        initTutorial();
    // A boost may already be running when the scene is built, so the header's pulse is started
    // here to match.
    if (gm->isShareBoosting())
        prodSpeedAnimationStart();
    playBgm();
    session_->start();
    delayedExecution(this, 3.0f, [this] { showAds(); });
    // May open the away summary at once, which needs the dialog, the dimming layer, the footer
    // menu and the tabs built above.
    procDialogOnEnterForeground();
    Native_ShowPronounceLaunchAlertView(false);
    Native_AnalyticsAppOpen();
    // Comes last, so that the session's frames run on a fully built scene.
    scheduleUpdate();
    return true;
}

void HomeScene::initDialog() {
    dialog_ = DialogLayer::create();
    // Set once for all dialogs: whatever callbacks a dialog is opened with, this handler is what
    // lifts the pause and the dimming.
    dialog_->setClosingHandler([this](Node* s) { closeDialogCallback(s); });
    // One step above the dimming layer's 14, so the card itself is not darkened.
    addChild(dialog_->getTopNode(), 15);
    dimLayer_ =
        createLayerColor(this, engine::Color4B(0, 0, 0, 127), 14, kDesignSize, Vec2(0, 0), Vec2(0, 0));
    dimLayer_->setVisible(false);
    // The open dialog is modal: whatever its card does not take stops here. A hidden layer hears
    // nothing, so this only holds while the dialog is shown.
    createSingleTouchListener(
        dimLayer_, [](engine::Touch*, engine::Event*) { return true; }, nullptr, nullptr, nullptr, true, 0);
}

// --- Tabs ------------------------------------------------------------------------------------

void HomeScene::pauseAll() {
    footer_.getMenu()->pause();
    if (BaseLayer* layer = getCurrentLayer())
        layer->pauseLayer();
    // A plain flag, not a counter: one resumeAll() clears it after any number of pauseAll() calls.
    pausing_ = true;
}

// Works on the tab that is current now, so a tab paused by pauseAll() must still be the current
// one to be resumed here.
void HomeScene::resumeAll() {
    if (BaseLayer* layer = getCurrentLayer())
        layer->resumeLayer();
    footer_.getMenu()->resume();
    pausing_ = false;
}

void HomeScene::setEnableFooter(bool enable) {
    footer_.getMenu()->setEnabled(enable);
}

void HomeScene::drawUpdate() {
    updateViews();
    tabs_.drawUpdate();
}

// --- Dialog wrappers ---------------------------------------------------------------------------

void HomeScene::openDialog(const DialogLayer::Content& content, Callback mainCallback,
                           Callback closeCallback) {
    dialog_->open(content, std::move(mainCallback), std::move(closeCallback));
    // Showing the layer also switches on its touch listener, which keeps touches from what lies
    // below.
    dimLayer_->setVisible(true);
    pauseAll();
}

void HomeScene::openWallDialog(const std::string& picture, ButtonType buttonType, Callback mainCallback) {
    // There is no close callback of its own here; the pause is still lifted through the closing
    // handler.
    dialog_->openWall(picture, buttonType, std::move(mainCallback), nullptr);
    dimLayer_->setVisible(true);
    pauseAll();
}

void HomeScene::updateDialog(const DialogLayer::Content& content, Callback mainCallback) {
    // Changes the content only. The pause and the dimming stay as the opening call left them.
    dialog_->updateView(content, std::move(mainCallback), nullptr);
}

void HomeScene::closeDialog() {
    // Nothing is resumed here: close() leads to closeDialogCallback(), which does that.
    if (dialog_ != nullptr && dialog_->isOpen())
        dialog_->close(true);
}

void HomeScene::execDialogCallback(Node* sender) {
    dialog_->callMainCallback(sender);
}

void HomeScene::closeDialogCallback(Node*) {
    resumeAll();
    dimLayer_->setVisible(false);
}

// --- Events from the field and the tabs --------------------------------------------------------

void HomeScene::showNewItemBadgeWithGenerator(int generator) {
    // The footer badge does not depend on the tab: it fades in even when the powerup tab has no
    // layer to mark.
    footer_.fadeNewBadge(true);
    if (PowerupTab* tab = tabs_.powerupTab())
        tab->setNewBadgeWithGenerator(generator);
}

void HomeScene::showNewItemBadgeWithPowerupItem(int stage, int item) {
    footer_.fadeNewBadge(true);
    if (PowerupTab* tab = tabs_.powerupTab())
        tab->setNewBadgeWithPowerupItem(stage, item);
}

// The boost is tested first, so with a boost and an enemy at the same time the fever music plays.
// The leading :: calls the free function; the bare name would find this member, which takes no
// arguments.
void HomeScene::playBgm() {
    GameManager* gm = getGameManager();
    if (gm->isShareBoosting()) {
        ::playBgm("fever_bgm.mp3", true);
    } else if (gm->isScountManAppearing()) {
        ::playBgm("enemy_bgm.mp3", true);
    } else {
        ::playBgm("main_bgm.mp3", true);
    }
}

void HomeScene::startFeverEffects() {
    ::playBgm("fever_bgm.mp3", true);
    if (HomeFieldTab* field = tabs_.homeField())
        field->startFeverEffects();
}

void HomeScene::endFeverEffects() {
    ::playBgm("main_bgm.mp3", true);
    if (HomeFieldTab* field = tabs_.homeField())
        field->endFeverEffects();
}

void HomeScene::showAds() {
    Native_AdBannerShow();
}

void HomeScene::hideAds() {
    Native_AdBannerHide();
}

// --- Touches ----------------------------------------------------------------------------------

bool HomeScene::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    BaseLayer* layer = getCurrentLayer();
    // Refusing the touch when the tab has no layer means that its later move and end events do not
    // come here either.
    return layer != nullptr && layer->onTouchBegan(touch, event);
}

void HomeScene::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    // The tab is looked up again for each event, so if the tab changes during a touch, the new one
    // gets the rest.
    if (BaseLayer* layer = getCurrentLayer())
        layer->onTouchMoved(touch, event);
}

void HomeScene::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (BaseLayer* layer = getCurrentLayer())
        layer->onTouchEnded(touch, event);
}

void HomeScene::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (BaseLayer* layer = getCurrentLayer())
        layer->onTouchCancelled(touch, event);
}
