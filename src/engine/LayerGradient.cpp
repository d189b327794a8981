/*
 * Fills the layer with a linear gradient by giving each corner of one quad its own colour. Init
 * stores the two end colours and the direction; draw() projects the corners onto that direction
 * and mixes the ends accordingly.
 */
#include "engine/LayerGradient.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, {0, -1});
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& direction) {
    auto* l = new LayerGradient();
    if (l->initWithColors(start, end, direction)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerGradient::initWithColors(const Color4B& start, const Color4B& end, const Vec2& direction) {
    const Size s = Director::getInstance()->getDesignSize();
    // White at full opacity is neutral in the multiplications in draw(), so the gradient shows
    // unaltered until the node is tinted or faded.
    if (!initWithColor({255, 255, 255, 255}, s.width, s.height))
        return false;
    start_ = start;
    end_ = end;
    direction_ = direction;
    return true;
}

void LayerGradient::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                         const Color3B& color) {
    const Size& s = getContentSize();
    float len = direction_.length();
    // A zero direction cannot be normalised, so it falls back to the default.
    const Vec2 u = len > 0 ? direction_ / len : Vec2(0, -1);
    // Half the unit square's extent along u, so p stays within -m..m and t within 0..1. For (0,
    // -1), m is 0.5: the upper corners give p = -0.5, t = 0, and the lower ones t = 1.
    const float m = 0.5f * (std::fabs(u.x) + std::fabs(u.y));
    const float f[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    auto mix = [](uint8_t a, uint8_t b, float t) {
        return static_cast<uint8_t>(
            std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
    };
    Quad q;
    for (int i = 0; i < 4; ++i) {
        const float p = (f[i][0] - 0.5f) * u.x + (f[i][1] - 0.5f) * u.y;
        const float t = m > 0 ? (p + m) / (2 * m) : 0;
        q.v[i].pos = nodeToWorld.apply({f[i][0] * s.width, f[i][1] * s.height});
        const uint8_t a = mix(start_.a, end_.a, t);
        q.v[i].color = {static_cast<uint8_t>(mix(start_.r, end_.r, t) * color.r / 255),
                        static_cast<uint8_t>(mix(start_.g, end_.g, t) * color.g / 255),
                        static_cast<uint8_t>(mix(start_.b, end_.b, t) * color.b / 255),
                        static_cast<uint8_t>(a * opacity / 255)};
    }
    renderer.addQuad(getGlobalZOrder(), 0, q);
}

}  // namespace engine
