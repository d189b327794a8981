#pragma once
// What the engine asks of the application for its graphics context before the view exists: the
// bits of each colour channel, of the depth buffer and of the stencil buffer.

namespace engine {

struct GLContextAttrs {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
};

}  // namespace engine
