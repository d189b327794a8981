#include "tabs/BaseLayer.h"

bool BaseLayer::initLayer(HomeScene* scene, const engine::Rect& rect) {
    setContext(scene);
    setPosition(rect.origin);
    setContentSize(rect.size);
    return true;
}

void BaseLayer::setContext(HomeScene* scene) {
    context_ = scene;
}

HomeScene* BaseLayer::getContext() const {
    return context_;
}

void BaseLayer::drawUpdate() {}

void BaseLayer::pauseLayer() {
    pause();
}

void BaseLayer::resumeLayer() {
    resume();
}

void BaseLayer::update(float) {}

bool BaseLayer::onTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void BaseLayer::onTouchMoved(engine::Touch*, engine::Event*) {}

void BaseLayer::onTouchEnded(engine::Touch*, engine::Event*) {}

void BaseLayer::onTouchCancelled(engine::Touch*, engine::Event*) {}
