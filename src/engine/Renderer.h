#pragma once
// Collects the draw commands of one frame while the scene is visited, orders them by global
// z-order (stable, so the tree order holds within one global z-order) and hands them to the
// backend with the clip rectangles they were made under. Main thread; owned by the Director.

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

private:
    struct Command {
        float globalZ;
        int clip;  // index into clips_, -1 for none
        TextureId texture;
        const std::string* text;  // null for quads
        const TextStyle* style;
        Quad quad;
    };

    std::vector<Command> commands_;
    std::vector<Rect> clips_;
    std::vector<int> clipStack_;
    bool needsSort_ = false;
};

}  // namespace engine
