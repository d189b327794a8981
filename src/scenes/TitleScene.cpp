#include "scenes/TitleScene.h"

#include "bridge/Native.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Scene.h"
#include "engine/TransitionFade.h"
#include "scenes/HomeScene.h"
#include "toolkit/NodeHelpers.h"
#include "toolkit/Sound.h"

engine::Scene* TitleScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (TitleScene* layer = TitleScene::create())
        scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() {
    auto* layer = new TitleScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

TitleScene::~TitleScene() {
    // A fixed-priority listener is not tied to this node; it must not outlive it.
    if (listener_ != nullptr) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

bool TitleScene::init() {
    if (!Layer::init())
        return false;
    createSprite(this, "title.png", 0, engine::Vec2(0, 0), engine::Vec2(0, 0));
    listener_ = createSingleTouchListener(
        this, [](engine::Touch*, engine::Event*) { return true; }, nullptr,
        [this](engine::Touch*, engine::Event*) { startTransition(); }, nullptr, true, 100);
    // Held while kept: the dispatcher may drop it first (an engine that ends before the first
    // frame), and the destructor still removes it.
    listener_->retain();
    scheduleUpdate();
    playBgm("main_bgm.mp3", true);
    return true;
}

void TitleScene::update(float) {
    Native_CheckPollingAll();
}

void TitleScene::startTransition() {
    if (listener_ == nullptr)
        return;
    destroySingleTouchListener(listener_, this);
    listener_->release();
    listener_ = nullptr;
    playEffect("se_ok.mp3");
    engine::Scene* home = HomeScene::createScene();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(TRANSITION_SECONDS, home, engine::Color3B::black()));
}
