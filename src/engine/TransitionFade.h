#pragma once
// The fade between two scenes: over the first half of the duration a colour (black by default)
// covers the outgoing scene, over the second half it uncovers the incoming one. Both scenes run
// (actions, updates) during the transition; input is ignored. When it ends the incoming scene
// becomes the running scene and the outgoing one exits and is released. Main thread only.

#include "engine/Color.h"
#include "engine/Scene.h"

namespace engine {

class LayerColor;

class TransitionFade : public Scene {
public:
    /// The outgoing scene is the one running when the transition is created (may be none).
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    ~TransitionFade() override;

    /// The scene drawn under the colour right now.
    Scene* getShownScene() const;
    float getDuration() const { return duration_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

private:
    TransitionFade() = default;
    void finish();

    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    LayerColor* cover_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

}  // namespace engine
