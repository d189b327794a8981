/*
 * Plays a list of frames on a sprite as an action. Animate::create reads the animation's duration
 * once, so frames and delay must be in place before it is called. startWithTarget remembers the
 * sprite's current frame, update turns progress into a frame index and touches the sprite when
 * that index changes, and stop puts the remembered frame back if the animation asks for it.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_)
        f->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame)
        return;
    frame->retain();
    frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    addSpriteFrame(f);
    return f != nullptr;
}

float Animation::getDuration() const {
    return delay_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
}

Animate* Animate::create(Animation* animation) {
    if (!animation)
        return nullptr;
    auto* a = new Animate();
    a->animation_ = animation;
    animation->retain();
    a->initWithDuration(animation->getDuration());
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (animation_)
        animation_->release();
    if (original_)
        original_->release();
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // An action that is started again still holds the frame of its previous run, so that retain is
    // given back first.
    if (original_)
        original_->release();
    original_ = nullptr;
    if (auto* s = dynamic_cast<Sprite*>(target)) {
        original_ = s->getSpriteFrame();
        if (original_)
            original_->retain();
    }
    // No frame has index -1, so the first update sets one even if it is frame 0.
    shown_ = -1;
}

void Animate::stop() {
    if (animation_->getRestoreOriginalFrame() && original_) {
        if (auto* s = dynamic_cast<Sprite*>(target_))
            s->setSpriteFrame(original_);
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->getFrames();
    if (!s || frames.empty())
        return;
    const size_t n = frames.size();
    // With 4 frames, 2 loops and t = 0.625 this gives 5 units, and 5 % 4 shows frame 1 of the
    // second pass.
    const double units = static_cast<double>(t) * static_cast<double>(n) * animation_->getLoops();
    // Frame k shows from k * delay on; the end shows the last frame.
    size_t k = static_cast<size_t>(std::floor(units + kActionTimeEpsilon)) % n;
    // At t = 1 the units are a multiple of n and the remainder is 0, so without this the animation
    // would end on its first frame.
    if (t >= 1)
        k = n - 1;
    if (static_cast<int>(k) != shown_) {
        s->setSpriteFrame(frames[k]);
        shown_ = static_cast<int>(k);
    }
}

}  // namespace engine
