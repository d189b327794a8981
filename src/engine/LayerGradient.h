#pragma once
// A rectangle filled with a linear gradient from a start colour to an end colour along a
// direction (default (0, -1): start at the top, end at the bottom; (1, 0): start at the left).
// Each end has its own alpha, multiplied by the node's opacity. Main thread.

#include "engine/LayerColor.h"

namespace engine {

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& direction);

    const Color4B& getStartColor() const { return start_; }
    const Color4B& getEndColor() const { return end_; }
    const Vec2& getVector() const { return direction_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              const Color3B& color) override;

protected:
    LayerGradient() = default;
    bool initWithColors(const Color4B& start, const Color4B& end, const Vec2& direction);

private:
    Color4B start_, end_;
    Vec2 direction_{0, -1};
};

}  // namespace engine
