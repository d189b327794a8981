#pragma once
// Frame animations: an Animation is a list of sprite frames shown for `delayPerUnit` seconds
// each (shared data, retained by whoever runs it); Animate is the action that plays one on a
// sprite. With restoreOriginalFrame the sprite shows the frame it had before when the animation
// ends or is stopped. An animation without frames lasts zero seconds and changes nothing.
// Main thread only.

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create();
    ~Animation() override;

    /// Adds the frame of that name from the cache; false (nothing added) when missing.
    bool addSpriteFrameWithName(const std::string& name);
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    bool getRestoreOriginalFrame() const { return restore_; }
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }
    float getDuration() const;

private:
    Animation() = default;
    void addSpriteFrame(SpriteFrame* frame);
    std::vector<SpriteFrame*> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restore_ = false;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animation* animation_ = nullptr;
    SpriteFrame* original_ = nullptr;
    int shown_ = -1;
};

}  // namespace engine
