#pragma once
// Collects the draw commands of one frame while the scene is visited, orders them by global
// z-order (stable, so the tree order holds within one global z-order) and hands them to the
// backend with the clip rectangles they were made under. Main thread; owned by the Director.
//
// What a later opaque picture (an opaque texture or colour at full opacity, not turned) covers
// completely is not sent at all: on a CPU rasterizer every pixel costs.
//
// It remembers what it sent last: renderIfChanged() draws only when this frame's commands differ
// from the last drawn ones (texture, corners, colours, clip, text and its style), so a still
// picture costs no drawing at all, whatever changed in the tree to make the same picture.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"

namespace engine {

class Renderer {
public:
    /// Starts collecting; drops the previous frame's commands.
    void clear();
    void addQuad(float globalZ, TextureId texture, const Quad& quad);
    /// The text and style must stay valid until render() (the label that owns them).
    void addText(float globalZ, const std::string* text, const TextStyle* style, const Quad& quad);
    /// Clips the commands added until the matching popClip (nested clips intersect).
    void pushClip(const Rect& worldRect);
    void popClip();
    /// Sends the commands to the backend between beginFrame and endFrame.
    void render(Backend& backend);
    /// render() when the commands differ from the last rendered frame's, or `force`; returns
    /// whether it drew.
    bool renderIfChanged(Backend& backend, bool force);

private:
    struct Command {
        float globalZ;
        int clip;  // index into clips_, -1 for none
        TextureId texture;
        const std::string* text;  // null for quads
        const TextStyle* style;
        Quad quad;
    };

    void sortCommands();
    /// Marks in hidden_ the commands that later opaque rectangles cover completely.
    void findHidden(const Backend& backend);
    bool sameAsLastDrawn() const;
    void rememberDrawn();

    std::vector<Command> commands_;
    std::vector<bool> hidden_;
    // The last drawn frame as values (its labels may change or go away meanwhile).
    struct Drawn {
        float globalZ;
        bool clipped;
        Rect clip;
        TextureId texture;
        bool isText;
        std::string text;
        TextStyle style;
        Quad quad;
    };
    std::vector<Drawn> drawn_;
    bool haveDrawn_ = false;
    std::vector<Rect> clips_;
    std::vector<int> clipStack_;
    bool needsSort_ = false;
};

}  // namespace engine
