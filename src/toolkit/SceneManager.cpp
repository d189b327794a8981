/*
 * Gives several screens one shared dimming layer and builds the pop-in and pop-out sequences for
 * dialogs. registerFade has to come first: fadeOn and fadeOff act on the layer it remembered and
 * only log without one. The two scale sequences touch no shared state; the caller runs them.
 */
#include "toolkit/SceneManager.h"

#include "engine/Actions.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "toolkit/DesignSize.h"
#include "toolkit/NodeHelpers.h"

SceneManager* SceneManager::_instance = nullptr;

SceneManager* SceneManager::getInstance() {
    if (!_instance)
        _instance = new SceneManager();
    return _instance;
}

SceneManager* getSceneManager() {
    return SceneManager::getInstance();
}

void SceneManager::registerFade(engine::Node* node, int globalZ) {
    // Twice the design size, centred, still covers the design area when the node's origin is a
    // screen corner.
    engine::LayerColor* layer = createLayerColor(node, engine::Color4B(0, 0, 0, 255), 0, kDesignSize * 2.0f,
                                                 engine::Vec2(0.5f, 0.5f), engine::Vec2(0, 0));
    layer->setGlobalZOrder(static_cast<float>(globalZ));
    layer->setOpacity(0);
    layer->retain();
    if (fadeLayer_)
        fadeLayer_->release();
    fadeLayer_ = layer;
}

void SceneManager::fadeOn(const engine::Color3B& color, int opacity) {
    if (!fadeLayer_) {
        engine::logOnce("fadeOn-unregistered", "fadeOn before registerFade: nothing to dim");
        return;
    }
    fadeLayer_->setColor(color);
    // Only the low 8 bits count, so 256 gives 0 and 300 gives 44.
    fadeLayer_->setOpacity(static_cast<uint8_t>(opacity & 0xff));
}

void SceneManager::fadeOff() {
    if (!fadeLayer_) {
        engine::logOnce("fadeOff-unregistered", "fadeOff before registerFade: nothing to clear");
        return;
    }
    fadeLayer_->setOpacity(0);
}

engine::Sequence* SceneManager::getDialogOpenScaleAction(engine::Node* node) {
    engine::RefPtr<engine::Node> target(node);
    // The first scale is set by a callback, so building the sequence leaves the node unchanged.
    // The ScaleTo steps are given no node, so the sequence must be run on `node` itself.
    return engine::Sequence::create(
        engine::CallFunc::create([target] { target->setScale(0.01f); }),
        engine::ScaleTo::create(0.08f, 1.12f), engine::ScaleTo::create(0.08f, 0.9f),
        engine::ScaleTo::create(0.05f, 1.05f), engine::ScaleTo::create(0.04f, 0.98f),
        engine::ScaleTo::create(0.03f, 1.0f));
}

engine::Sequence* SceneManager::getDialogCloseScaleAction(engine::Node* node) {
    engine::RefPtr<engine::Node> target(node);
    // The open sequence sets only the scale, so a node hidden here must be made visible before it
    // is reopened.
    return engine::Sequence::create(engine::ScaleTo::create(0.13f, 1.08f),
                                    engine::ScaleTo::create(0.13f, 0.05f),
                                    engine::CallFunc::create([target] { target->setVisible(false); }));
}
