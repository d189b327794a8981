#pragma once
// How a label's text is laid out and painted; shared by Label and the backends. Plain value.

#include <string>

#include "engine/Color.h"
#include "engine/Geometry.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    /// Full path of a TrueType file when `ttf`, else a system font family name.
    std::string font;
    bool ttf = false;
    float size = 12;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    /// Fixed box. width 0: lines are not wrapped; height 0: as tall as the text.
    float width = 0;
    float height = 0;
    /// Outline thickness in points, 0 for none.
    float outline = 0;
    Color4B outlineColor{0, 0, 0, 255};
    bool shadow = false;
    Vec2 shadowOffset{2, -2};
    Color4B shadowColor{0, 0, 0, 255};

    bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
