/*
 * Fills the layer's content rectangle with one colour, submitted as a single quad. Init splits the
 * RGBA value into the node's colour and opacity, so draw() works from the values passed in by
 * Node::visit(), which already include what the parents contribute.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    const Size s = Director::getInstance()->getDesignSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (l->initWithColor(color, width, height)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    setColor(color.rgb());
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                      const Color3B& color) {
    if (opacity == 0)
        return;
    const Size& s = getContentSize();
    // Corners run from the origin along x, then the far y side in the same order; LayerGradient
    // fills its quad in this order too.
    const Vec2 pos[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.v[i].pos = nodeToWorld.apply(pos[i]);
        q.v[i].color = Color4B(color, opacity);
    }
    renderer.addQuad(getGlobalZOrder(), 0, q);
}

}  // namespace engine
