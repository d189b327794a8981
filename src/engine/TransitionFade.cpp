/*
 * Runs a timed fade as a scene of its own that holds a reference to both the outgoing and the
 * incoming scene. Entering starts the incoming scene, update() drives the cover's opacity from the
 * elapsed time, and finish() hands the stage over. The finished_ flag tells onExit() whether that
 * hand-over has happened or the transition was replaced early.
 */
#include "engine/TransitionFade.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene)
        return nullptr;
    auto* t = new TransitionFade();
    if (!t->init()) {
        delete t;
        return nullptr;
    }
    t->duration_ = std::max(0.0f, duration);
    t->in_ = scene;
    scene->retain();
    t->out_ = Director::getInstance()->getRunningScene();
    if (t->out_)
        t->out_->retain();
    t->cover_ = LayerColor::create(Color4B(color, 0));
    t->addChild(t->cover_);
    t->autorelease();
    return t;
}

TransitionFade::~TransitionFade() {
    if (in_)
        in_->release();
    if (out_)
        out_->release();
}

Scene* TransitionFade::getShownScene() const {
    return elapsed_ * 2 + kActionTimeEpsilon < duration_ ? out_ : in_;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    if (out_)
        out_->onExitTransitionDidStart();
    if (!in_->isRunning())
        in_->onEnter();
    scheduleUpdate();
    if (duration_ <= 0)
        finish();
}

void TransitionFade::onExit() {
    Scene::onExit();
    // Replaced before its end: neither scene stays on stage.
    if (!finished_) {
        finished_ = true;
        for (Scene* s : {out_, in_}) {
            if (s && s->isRunning()) {
                s->onExit();
                s->cleanup();
            }
        }
    }
}

void TransitionFade::update(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    const double t = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
    // Rises to 1 at half time and falls again: t = 0.25 and t = 0.75 both give 0.5, an opacity of
    // 128.
    const double cover = t < 0.5 ? t * 2 : (1 - t) * 2;
    cover_->setOpacity(static_cast<uint8_t>(std::lround(255 * std::clamp(cover, 0.0, 1.0))));
    if (elapsed_ + kActionTimeEpsilon >= duration_)
        finish();
}

void TransitionFade::finish() {
    if (finished_)
        return;
    // Set before replaceScene(), so that an onExit() it causes leaves the incoming scene running.
    finished_ = true;
    unscheduleUpdate();
    if (out_ && out_->isRunning()) {
        out_->onExit();
        out_->cleanup();
    }
    Director::getInstance()->replaceScene(in_);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                           const Color3B& parentColor) {
    // The scene is drawn first, so the cover, a child of this node, lies on top.
    if (Scene* shown = getShownScene())
        shown->visit(renderer, parentToWorld, parentOpacity, parentColor);
    Scene::visit(renderer, parentToWorld, parentOpacity, parentColor);
}

}  // namespace engine
