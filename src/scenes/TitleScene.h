#pragma once
// The first scene: the title picture with the main music; a tap on it fades over 3 seconds
// through black into the home scene. The layer owns nothing but its sprite (through the scene
// graph) and its touch listener, which it removes on the first tap so that a second tap cannot
// start a second transition. Main thread only.

#include "engine/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class Scene;
}  // namespace engine

class TitleScene : public engine::Layer {
public:
    /// A new scene holding a new title layer; the scene is empty when the layer cannot be built.
    static engine::Scene* createScene();
    static TitleScene* create();
    bool init() override;

    void update(float dt) override;

    /// Seconds of the fade into the home scene.
    static constexpr float TRANSITION_SECONDS = 3.0f;

protected:
    TitleScene() = default;
    ~TitleScene() override;

private:
    void startTransition();

    engine::EventListenerTouchOneByOne* listener_ = nullptr;
};
