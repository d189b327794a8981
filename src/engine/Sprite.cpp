/*
 * Shows a sprite frame as one textured quad. Creation by file or by frame name first obtains a
 * frame, then goes through initWithSpriteFrame to setSpriteFrame, which holds a reference to it
 * and sizes the node. Changing the frame or the mirroring just marks the quad stale; draw rebuilds
 * it in node space when needed and transforms a copy for the renderer.
 */
#include "engine/Sprite.h"

#include <utility>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

SpriteFrame* frameOfFile(const std::string& filename) {
    // Each call wraps the texture in a new autoreleased frame, so setting the same file twice does
    // not count as the same frame in setSpriteFrame.
    Texture* t = Director::getInstance()->getTextureCache()->addImage(filename);
    return t ? SpriteFrame::createWithTexture(t) : nullptr;
}

SpriteFrame* frameNamed(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f)
        logOnce("frame:" + name, "sprite frame not in the cache: " + name);
    return f;
}

}  // namespace

Sprite* Sprite::finishCreate(Sprite* s, bool ok) {
    if (ok) {
        // The caller gets an autoreleased sprite and must retain it or add it to a parent to keep
        // it.
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

Sprite* Sprite::create() {
    auto* s = new Sprite();
    return finishCreate(s, s->init());
}

Sprite* Sprite::create(const std::string& filename) {
    auto* s = new Sprite();
    return finishCreate(s, s->initWithFile(filename));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    auto* s = new Sprite();
    return finishCreate(s, s->initWithSpriteFrameName(frameName));
}

Sprite::~Sprite() {
    if (frame_)
        frame_->release();
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    SpriteFrame* f = frameOfFile(filename);
    return f && initWithSpriteFrame(f);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* f = frameNamed(frameName);
    return f && initWithSpriteFrame(f);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // init sets the anchor before the frame sets the content size; a subclass's init runs here
    // too.
    if (!frame || !init())
        return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& filename) {
    if (SpriteFrame* f = frameOfFile(filename))
        setSpriteFrame(f);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* f = frameNamed(frameName))
        setSpriteFrame(f);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || frame == frame_)
        return;
    // Retained before the old frame is released, so frame_ never points at a frame this sprite
    // holds no reference to. A null frame is ignored above and does not clear the picture.
    frame->retain();
    if (frame_)
        frame_->release();
    frame_ = frame;
    setContentSize(frame->getOriginalSize());
    quadDirty_ = true;
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped)
        return;
    flippedX_ = flipped;
    quadDirty_ = true;
}

void Sprite::updateQuad() {
    quadDirty_ = false;
    if (!frame_ || !frame_->getTexture())
        return;
    Texture* tex = frame_->getTexture();
    const float tw = static_cast<float>(tex->getPixelsWide()), th = static_cast<float>(tex->getPixelsHigh());
    const Rect& r = frame_->getRect();
    const Size& full = frame_->getOriginalSize();
    // Places the trimmed picture inside the untrimmed box. With a box 100 wide, a rectangle 60
    // wide and offset 5, x0 is 20 + 5 = 25 and x1 is 85.
    float x0 = (full.width - r.size.width) * 0.5f + frame_->getOffset().x;
    float y0 = (full.height - r.size.height) * 0.5f + frame_->getOffset().y;
    float x1 = x0 + r.size.width, y1 = y0 + r.size.height;
    if (flippedX_) {
        // Mirrors the trimmed margins as well: 25 to 85 in a box of 100 becomes 15 to 75. The
        // texture coordinates are swapped further down; without both steps an off-centre picture
        // would shift or stay unmirrored.
        const float a = full.width - x1, b = full.width - x0;
        x0 = a;
        x1 = b;
    }
    if (flippedY_) {
        const float a = full.height - y1, b = full.height - y0;
        y0 = a;
        y1 = b;
    }
    // Texture coordinates of the picture's corners: bottom-left, bottom-right, top-left, top-right.
    Vec2 uv[4];
    const float rx = r.origin.x, ry = r.origin.y;
    if (frame_->isRotated()) {
        // Stored turned 90 degrees clockwise: the picture's top edge is the region's right edge.
        const float rw = r.size.height, rh = r.size.width;  // the region as it lies in the texture
        // For a rectangle at (10, 20) of size 60 by 40 the region is 40 wide and 60 high, so the
        // bottom-left corner reads (10, 20) and the top-right (50, 80).
        uv[0] = {rx, ry};
        uv[1] = {rx, ry + rh};
        uv[2] = {rx + rw, ry};
        uv[3] = {rx + rw, ry + rh};
    } else {
        // Texture y runs down while node y runs up, so the picture's bottom takes the larger y.
        uv[0] = {rx, ry + r.size.height};
        uv[1] = {rx + r.size.width, ry + r.size.height};
        uv[2] = {rx, ry};
        uv[3] = {rx + r.size.width, ry};
    }
    if (flippedX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flippedY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
    // Same corner order as uv; the two arrays are paired by index.
    const Vec2 pos[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
    for (int i = 0; i < 4; ++i) {
        local_.v[i].pos = pos[i];
        local_.v[i].u = tw > 0 ? uv[i].x / tw : 0;
        local_.v[i].v = th > 0 ? uv[i].y / th : 0;
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                  const Color3B& color) {
    if (!frame_)
        return;
    if (quadDirty_)
        updateQuad();
    Texture* tex = frame_->getTexture();
    const TextureId id = tex ? tex->getId() : 0;
    if (!id)
        return;
    // The copy leaves local_ in node space, so a sprite that only moves or changes colour needs no
    // rebuild.
    Quad q = local_;
    const Color4B c(color, opacity);
    for (Vertex& v : q.v) {
        v.pos = nodeToWorld.apply(v.pos);
        v.color = c;
    }
    renderer.addQuad(getGlobalZOrder(), id, q);
}

}  // namespace engine
