#pragma once
// Small scene services that several screens share: a full-screen colour layer that dims the
// scene, and the scale animations with which every dialog pops in and out. One instance for the
// process, made on first use and never destroyed; it keeps no game state. Main thread only.

#include <cstdint>

#include "engine/Color.h"

namespace engine {
class LayerColor;
class Node;
class Sequence;
}  // namespace engine

class SceneManager {
public:
    static SceneManager* getInstance();

    /// Creates the fade layer on `node`: opaque black, 1280 x 2272 centred on the node's origin,
    /// local z-order 0, global z-order `globalZ`, opacity 0. A second call replaces the
    /// remembered layer (the earlier one stays where it is).
    void registerFade(engine::Node* node, int globalZ);
    /// The fade layer takes the colour and the opacity's low 8 bits at once. Without a registered
    /// layer nothing happens (logged).
    void fadeOn(const engine::Color3B& color, int opacity);
    /// The fade layer's opacity becomes 0 at once.
    void fadeOff();
    /// A new sequence (not running) that pops `node` in: scale 0.01 at once, then 1.12, 0.9,
    /// 1.05, 0.98 and 1.0 in 0.08, 0.08, 0.05, 0.04 and 0.03 s, linearly: 0.28 s in all.
    engine::Sequence* getDialogOpenScaleAction(engine::Node* node);
    /// A new sequence (not running) that pops `node` out: scale 1.08 in 0.13 s, 0.05 in 0.13 s,
    /// then hides it (it stays attached).
    engine::Sequence* getDialogCloseScaleAction(engine::Node* node);

    /// The remembered fade layer, null before registerFade.
    engine::LayerColor* getFadeLayer() const { return fadeLayer_; }

private:
    SceneManager() = default;

    static SceneManager* _instance;
    // Retained so that a fade after its scene went away touches a live (detached) layer.
    engine::LayerColor* fadeLayer_ = nullptr;
};

SceneManager* getSceneManager();
