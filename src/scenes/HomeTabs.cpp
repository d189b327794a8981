/*
 * Builds the tab layers on the scene and keeps one of them current. A switch puts the old layer to
 * rest, records the new tab and then wakes its layer, while footer buttons either switch or
 * scroll. The other methods work through the three layer pointers, where null stands for an absent
 * tab and is skipped.
 */
#include "scenes/HomeTabs.h"

#include <string>

#include "bridge/Native.h"
#include "engine/Log.h"
#include "scenes/HomeScene.h"
#include "scenes/TabFactory.h"
#include "tabs/HomeFieldTab.h"
#include "tabs/PowerupTab.h"
#include "tabs/StatusTab.h"
#include "toolkit/Sound.h"

void HomeTabs::build(HomeScene& scene, const engine::Rect& rect) {
    scene_ = &scene;
    rect_ = rect;
    homeLayer_ = buildTab(TabType::HOME);
    powerupLayer_ = buildTab(TabType::POWERUP);
    if (homeLayer_ != nullptr)
        homeLayer_->setVisible(true);
    if (powerupLayer_ != nullptr) {
        powerupLayer_->setVisible(false);
        powerupLayer_->pauseLayer();
    }
    statusLayer_ = nullptr;
    currentTab_ = TabType::HOME;
}

// Returns null both when the factory has no layer and when initLayer fails. A failed layer is not
// added to the scene, and it needs no delete because builders hand out autoreleased layers.
BaseLayer* HomeTabs::buildTab(TabType tab) {
    BaseLayer* layer = TabFactory::create(tab);
    if (layer == nullptr)
        return nullptr;
    if (!layer->initLayer(scene_, rect_)) {
        engine::log("home scene: tab " + std::to_string(static_cast<int>(tab)) + " failed to build");
        return nullptr;
    }
    scene_->addChild(layer, 3);
    return layer;
}

BaseLayer* HomeTabs::current() const {
    switch (currentTab_) {
        case TabType::HOME:
            return homeLayer_;
        case TabType::POWERUP:
            return powerupLayer_;
        case TabType::STATUS:
            return statusLayer_;
    }
    return nullptr;
}

HomeFieldTab* HomeTabs::homeField() const {
    // The cast yields null for an absent layer as well as for one that does not implement the
    // role, so callers need a single check.
    return dynamic_cast<HomeFieldTab*>(homeLayer_);
}

PowerupTab* HomeTabs::powerupTab() const {
    return dynamic_cast<PowerupTab*>(powerupLayer_);
}

void HomeTabs::change(TabType tab) {
    if (tab == currentTab_)
        return;
    if (currentTab_ == TabType::STATUS) {
        if (statusLayer_ != nullptr)
            statusLayer_->removeFromParentAndCleanup(true);
        // Cleared because the removed layer may already be freed, and update() and drawUpdate()
        // would still reach it through this pointer.
        statusLayer_ = nullptr;
    } else if (BaseLayer* old = current()) {
        old->setVisible(false);
        old->pauseLayer();
    }
    // Set before current() is asked again below, which would otherwise return the old layer. If
    // the status tab fails to build, it is still the current tab, with no layer to show.
    currentTab_ = tab;
    if (tab == TabType::STATUS)
        statusLayer_ = buildTab(TabType::STATUS);
    if (BaseLayer* now = current()) {
        now->setVisible(true);
        now->resumeLayer();
        now->drawUpdate();
    }
    Native_AdBannerShow();
}

void HomeTabs::buttonPressed(TabType tab) {
    if (currentTab_ != tab) {
        change(tab);
    } else if (tab == TabType::HOME) {
        if (HomeFieldTab* field = homeField())
            field->scrollToTop();
    } else if (tab == TabType::POWERUP) {
        if (PowerupTab* powerup = powerupTab())
            powerup->scrollToTop();
    } else if (auto* status = dynamic_cast<StatusTab*>(statusLayer_)) {
        status->scrollToTop();
    }
    playEffect("se_ok.mp3");
    Native_CloseWebView();
}

void HomeTabs::update(float dt) const {
    if (homeLayer_ != nullptr)
        homeLayer_->update(dt);
    if (powerupLayer_ != nullptr)
        powerupLayer_->update(dt);
    if (statusLayer_ != nullptr)
        statusLayer_->update(dt);
}

void HomeTabs::drawUpdate() const {
    for (BaseLayer* layer : {homeLayer_, powerupLayer_, statusLayer_}) {
        if (layer != nullptr)
            layer->drawUpdate();
    }
}
