#pragma once
// The enemy that visits the home field while the simulation counts it as being there. It fades in,
// wanders inside its move rect, attacks on the home scene's rhythm by stepping onto a hero and
// playing its attack animation, and can be driven off by a tap: it then spins out of the screen.
// When the simulation sends it away it fades out instead. Its looks and the moment of its attack
// sound depend on its EnemyType; its moves are the same for every kind.
//
// Ownership: the object is a layer that is never added to the tree; what is shown is its sprite
// (getTopNode), which the field adds to its hero node. The object holds one reference to itself
// from creation until fin(), which removes the sprite and releases that reference; the field's
// pointer is valid until enemyObjectWillReleaseCallback tells it otherwise. Once killed or leaving,
// the enemy ignores every further move and tap.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "game/EnemyType.h"

namespace engine {
class Animation;
class EventListenerTouchOneByOne;
class Sprite;
class Touch;
}  // namespace engine

class EnemyContext;

class EnemyObject : public engine::Layer {
public:
    /// Holds its self-reference; the appear date is now.
    static EnemyObject* create();
    bool init() override;

    /// Builds the transparent sprite, its two animations and its tap listener.
    bool initWithEnemyType(EnemyType type);
    EnemyType getEnemyType() const { return enemyType_; }
    void setContext(EnemyContext* context) { context_ = context; }
    void setMoveRect(const engine::Rect& rect) { moveRect_ = rect; }
    const engine::Rect& getMoveRect() const { return moveRect_; }
    void setWalkDistance(float distance) { walkDistance_ = distance; }
    /// The sprite; null after fin().
    engine::Sprite* getTopNode() const { return sprite_; }
    int32_t getAppearDate() const { return appearDate_; }
    bool isKilled() const { return killed_; }
    /// disappear() has begun: the enemy is fading out and takes no more taps.
    bool isLeaving() const { return leaving_; }

    bool appearTo(const engine::Vec2& position);
    bool walk();
    void procNextAction();
    bool attackTo(const engine::Vec2& position);
    /// The tap reaction; false when already killed or leaving.
    bool killed();
    bool disappear();
    void fin();

    void show();
    void hide();

    /// Tenths of a second from the start of an attack to its sound.
    static int getAttackSoundDelay(EnemyType type);

protected:
    EnemyObject() = default;
    ~EnemyObject() override;

private:
    bool onTouchBegan(engine::Touch* touch);
    std::string frameName(const std::string& part) const;
    void removeTouchListener();

    int32_t appearDate_ = 0;
    EnemyType enemyType_ = ENEMY_TYPE_NONE;
    bool killed_ = false;
    engine::Sprite* sprite_ = nullptr;
    engine::Animation* walkAnimation_ = nullptr;
    engine::Animation* attackAnimation_ = nullptr;
    EnemyContext* context_ = nullptr;
    engine::Rect moveRect_;
    float walkDistance_ = 0;
    engine::EventListenerTouchOneByOne* touchListener_ = nullptr;

    bool leaving_ = false;
};
