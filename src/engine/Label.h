#pragma once
// A text node: UTF-8 text in a TrueType font file or a system font family, laid out by the
// backend (which also measures it, so the content size is the laid-out box). Dimensions fix the
// box: a width makes lines wrap, a height fixes the box's height; alignment places the lines
// inside it. Colour (the node colour, white by default) tints the text; outline and shadow
// are painted with it. Main thread only.

#include <string>

#include "engine/Node.h"
#include "engine/TextStyle.h"

namespace engine {

class Label : public Node {
public:
    /// `fontFile` is a resource name ("fonts/x.ttf"); a missing file is logged once and the
    /// system font is used instead.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                const Size& dimensions = Size(), TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float size,
                                       const Size& dimensions = Size(),
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// The size asked for; the text may be laid out smaller (see setShrinkToWidth).
    float getFontSize() const { return fontSize_; }
    /// A text wider than `width` points at the font size is laid out at the smaller size that
    /// fits, so the content size stays within it whatever the node's scale does (actions may
    /// drive that). 0 turns it off. For one-line labels without fixed dimensions.
    void setShrinkToWidth(float width);
    void setDimensions(float width, float height);
    Size getDimensions() const { return {style_.width, style_.height}; }
    void setAlignment(TextHAlignment h);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
    /// Same as setColor (the opacity stays the node's).
    void setTextColor(const Color4B& color);
    void enableOutline(const Color4B& color, float size);
    void enableShadow(const Color4B& color, const Vec2& offset, int blur = 0);
    const TextStyle& getStyle() const { return style_; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              const Color3B& color) override;
    std::string getDescriptionText() const override { return text_; }

protected:
    Label() = default;
    bool initWithStyle(const std::string& text, const TextStyle& style);

private:
    static Label* createWithStyle(const std::string& text, const TextStyle& style);
    void relayout();

    std::string text_;
    TextStyle style_;  // style_.size is the laid-out size
    float fontSize_ = 12;
    float shrinkToWidth_ = 0;
    struct LastFit {
        size_t length = 0;  // bytes of the text it was found for
        float size = 0;
    } lastFit_;
    uint32_t measuredWith_ = 0;  // backend generation of the last measurement
};

}  // namespace engine
