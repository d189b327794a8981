#pragma once
// A region of a texture shown as a sprite's picture: the rectangle in the texture (in pixels,
// origin at the image's top left), whether it is stored rotated 90 degrees clockwise, and the
// untrimmed size and centre offset of packed frames. Retains its texture. Main thread only.

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Texture;

class SpriteFrame : public Ref {
public:
    /// The whole texture.
    static SpriteFrame* createWithTexture(Texture* texture);
    /// `rect` is the frame's unrotated size at its place in the texture (when rotated, the
    /// texture region is rect.height wide and rect.width high). `offset` moves the trimmed
    /// picture from the centre of `originalSize` (y up).
    static SpriteFrame* createWithTexture(Texture* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    Texture* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
