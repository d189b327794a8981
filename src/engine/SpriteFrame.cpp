/*
 * Builds autoreleased frames that keep their texture alive from creation to destruction; the
 * fields have no setters, so a frame can be shared between sprites.
 */
#include "engine/SpriteFrame.h"

#include "engine/Texture.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture) {
    // A null texture gives a frame of default size instead of a failure.
    const Size s = texture ? texture->getContentSize() : Size();
    return createWithTexture(texture, {0, 0, s.width, s.height}, false, {0, 0}, s);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    if (texture)
        texture->retain();
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    f->originalSize_ = originalSize;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_)
        texture_->release();
}

}  // namespace engine
