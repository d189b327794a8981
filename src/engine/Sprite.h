#pragma once
// A node that shows a picture: a whole image file or a sprite frame from the cache (a region of
// a frame sheet). Its content size is the picture's (untrimmed) size. Mirroring flips the picture
// inside the content box without touching the transform.
//
// A picture that cannot be found is logged once per name. The create functions then return null
// (as the screens expect of the engine); setTexture / setSpriteFrame with a missing name leave the
// sprite as it was. A sprite without a picture has size zero and draws nothing.
//
// Main thread only.

#include <string>

#include "engine/Node.h"
#include "engine/backend/Backend.h"

namespace engine {

class SpriteFrame;

class Sprite : public Node {
public:
    /// An empty sprite (no picture yet).
    static Sprite* create();
    static Sprite* create(const std::string& filename);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;

    /// Shows the whole image; the content size becomes the image's size.
    void setTexture(const std::string& filename);
    void setSpriteFrame(const std::string& frameName);
    void setSpriteFrame(SpriteFrame* frame);
    /// The frame shown, null for none.
    SpriteFrame* getSpriteFrame() const { return frame_; }

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return flippedX_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              const Color3B& color) override;

protected:
    Sprite() = default;
    ~Sprite() override;
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

private:
    static Sprite* finishCreate(Sprite* s, bool ok);
    void updateQuad();

    SpriteFrame* frame_ = nullptr;
    bool flippedX_ = false, flippedY_ = false;
    bool quadDirty_ = true;
    Quad local_;  // corners in node space with their texture coordinates
};

}  // namespace engine
