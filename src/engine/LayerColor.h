#pragma once
// A rectangle filled with one colour: the node's colour and opacity (created from RGBA). Like
// every layer it ignores its anchor point for its position unless told otherwise. Main thread.

#include "engine/Color.h"
#include "engine/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    /// Design-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              const Color3B& color) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
