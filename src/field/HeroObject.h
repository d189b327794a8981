#pragma once
// One hero walking about on a field: the home field's crowd, a stage view's flock, the hero that
// jumps out of the generator and the runners of a share boost. A hero is a sprite that chains one
// timed move after another: the last step of every move decides the next one from where the hero
// stands (procNextAction), so a field needs no loop of its own beyond calling update(dt), which
// only keeps the depth scale in step with the hero's height on the field.
//
// Heroes in go-out-of-screen mode drift toward their own out angle and leave across the left,
// right or lower edge of their move rect; the others stay inside it for good. No hero ever moves
// above the rect's upper edge.
//
// Ownership: the field's hero node owns the hero; a hero that leaves removes itself from its
// parent (fin), which also stops its running move. Every random number comes from GameManager's
// shared stream, in the order the moves draw them.
//
// Main thread only.

#include <utility>

#include "engine/Geometry.h"
#include "engine/Sprite.h"

class HeroObject : public engine::Sprite {
public:
    /// Transparent, not yet typed; draws its out angle.
    static HeroObject* create();
    bool init() override;

    /// Shows the picture of the chara type (0 ordinary, 1..10 rare), anchored at its feet.
    bool initWithCharaType(int type);
    /// The hero is its own only node.
    HeroObject* getTopNode() { return this; }
    int getCharaType() const { return charaType_; }

    /// Above 0: the hero keeps this scale wherever it stands.
    void setFixedZScale(float scale) { fixedZScale_ = scale; }
    float getFixedZScale() const { return fixedZScale_; }
    /// In the parent's points.
    void setMoveRect(const engine::Rect& rect) { moveRect_ = rect; }
    const engine::Rect& getMoveRect() const { return moveRect_; }
    void setWalkDistance(float distance) { walkDistance_ = distance; }
    float getWalkDistance() const { return walkDistance_; }
    /// Non-zero turns the mode on and draws a new out angle (any direction but the upward fan).
    void setGoOutOfScreen(float flag);
    bool isGoOutOfScreen() const { return goOutOfScreen_; }
    /// Radians.
    float getOutAngle() const { return outAngle_; }

    /// 90 points tall at the rect's lower edge, 55 at its upper edge (or the fixed scale).
    float getScaleOfCharaInBg() const;
    std::pair<float, float> getScaleOfIdling() const { return {1.0f, 1.0f}; }
    void adjustScale();
    void update(float dt) override;

    void show() { setOpacity(255); }
    void hide() { setOpacity(0); }
    /// Half a step toward the out angle.
    engine::Vec2 getOffset() const;

    // Moves: each runs one sequence whose last step starts the next move.
    bool walk();
    bool walkBy(const engine::Vec2& step);
    void procNextAction();
    bool appearTo(const engine::Vec2& position);
    bool appearJumpTo(const engine::Vec2& position);
    bool run();
    bool fall();
    bool disappear();
    bool disappearBy(const engine::Vec2& step);
    void fin();

protected:
    HeroObject() = default;

private:
    int charaType_ = 0;
    float fixedZScale_ = 0;
    engine::Rect moveRect_{0, 5, 640, 270};
    float walkDistance_ = 10;
    bool goOutOfScreen_ = false;
    float outAngle_ = 0;
};
