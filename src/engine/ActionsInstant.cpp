/*
 * The actions here do their work in update and ignore the fraction, so the value a caller passes
 * does not matter. Those that change the node do nothing when there is no target, while CallFunc
 * needs none.
 */
#include "engine/ActionsInstant.h"

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

namespace {
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}

void CallFunc::update(float) {
    if (fn_) {
        auto fn = fn_;  // the call may release this action
        fn();
    }
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() {
    return autoreleased(new RemoveSelf());
}
// Removing the node can stop this action and clear target_, so nothing is read from it after the
// call.
void RemoveSelf::update(float) {
    if (target_)
        target_->removeFromParentAndCleanup(true);
}

FlipX* FlipX::create(bool flipped) {
    auto* a = new FlipX();
    a->flipped_ = flipped;
    return autoreleased(a);
}

void FlipX::update(float) {
    // The cast gives null both for a node that is not a Sprite and for a null target, so one test
    // covers the two.
    if (auto* s = dynamic_cast<Sprite*>(target_))
        s->setFlippedX(flipped_);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}

void Place::update(float) {
    if (target_)
        target_->setPosition(position_);
}

}  // namespace engine
