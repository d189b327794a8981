/*
 * Keeps a label's text and style, has the backend measure them, and queues one quad covering the
 * laid-out box when drawn. Changes that can affect the measured box end in relayout(), which picks
 * the font size and sets the content size. fontSize_ holds the requested size and style_.size the
 * one in use, so each layout starts again from the request. Measurements belong to one backend
 * generation, and draw() repeats them when that has changed.
 */
#include "engine/Label.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/backend/Backend.h"

namespace engine {

Label* Label::createWithStyle(const std::string& text, const TextStyle& style) {
    auto* l = new Label();
    if (l->initWithStyle(text, style)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

namespace {
TextStyle styleOf(const std::string& font, bool ttf, float size, const Size& dimensions,
                  TextHAlignment hAlign, TextVAlignment vAlign) {
    TextStyle s;
    s.font = font;
    s.ttf = ttf;
    s.size = size;
    s.width = dimensions.width;
    s.height = dimensions.height;
    s.hAlign = hAlign;
    s.vAlign = vAlign;
    return s;
}
}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) {
        logOnce("font:" + fontFile, "font not found: " + fontFile + "; using the system font");
        return createWithSystemFont(text, fontFile, size, dimensions, hAlign, vAlign);
    }
    return createWithStyle(text, styleOf(path, true, size, dimensions, hAlign, vAlign));
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWithStyle(text, styleOf(font, false, size, dimensions, hAlign, vAlign));
}

bool Label::initWithStyle(const std::string& text, const TextStyle& style) {
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    style_ = style;
    fontSize_ = style.size;
    relayout();
    return true;
}

void Label::relayout() {
    Backend* b = Director::getInstance()->getBackend();
    const uint32_t generation = Director::getInstance()->getBackendGeneration();
    // A size found with another backend's metrics says nothing about this one.
    if (generation != measuredWith_)
        lastFit_ = {};
    measuredWith_ = generation;
    // Starting from the requested size lets a shrunken label grow back when its text gets shorter.
    // Without a backend the content size becomes zero.
    style_.size = fontSize_;
    Size size = b ? b->measureText(text_, style_) : Size();
    if (b && shrinkToWidth_ > 0 && size.width > shrinkToWidth_) {
        // A growing count changes its digits every frame but seldom its length: the size found
        // for the last text of this length fits it too, most likely, and saves the search.
        if (lastFit_.length == text_.size() && lastFit_.size > 0) {
            // The remembered size is still measured, since equal length does not mean equal width;
            // if it is too wide, the full search below runs. When accepted it may be a little
            // smaller than the largest size that fits.
            style_.size = lastFit_.size;
            const Size again = b->measureText(text_, style_);
            if (again.width <= shrinkToWidth_) {
                setContentSize(again);
                return;
            }
        }
        // The width is not proportional to the size (outlines, glyphs rounded to whole pixels),
        // so the largest size that fits is searched for between one that fits and one that does
        // not.
        float fits = fontSize_ * shrinkToWidth_ / size.width;
        for (int i = 0; i < 8; ++i, fits *= 0.9f) {
            style_.size = fits;
            if (b->measureText(text_, style_).width <= shrinkToWidth_)
                break;
        }
        // The requested size was measured as too wide above, so it is the upper bound. Six
        // halvings cut the gap to 1/64: between 20 and 40 that leaves about 0.3.
        float tooWide = fontSize_;
        for (int i = 0; i < 6; ++i) {
            // The conditional picks which bound to overwrite: a size that fits raises the lower
            // one, any other lowers the upper one.
            style_.size = (fits + tooWide) / 2;
            (b->measureText(text_, style_).width <= shrinkToWidth_ ? fits : tooWide) = style_.size;
        }
        // The last size tried may have been one that was too wide, so the lower bound is put back
        // and measured for the final box.
        style_.size = fits;
        size = b->measureText(text_, style_);
        lastFit_ = {text_.size(), fits};
    }
    setContentSize(size);
}

void Label::setShrinkToWidth(float width) {
    shrinkToWidth_ = width > 0 ? width : 0;
    // A remembered fit holds for one width limit only. setString() keeps it, which is what lets a
    // running count reuse it.
    lastFit_ = {};
    relayout();
}

void Label::setString(const std::string& text) {
    // Setting the same text again costs no measurement.
    if (text == text_)
        return;
    text_ = text;
    relayout();
}

void Label::setDimensions(float width, float height) {
    lastFit_ = {};
    style_.width = width;
    style_.height = height;
    relayout();
}

void Label::setAlignment(TextHAlignment h) {
    style_.hAlign = h;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    setColor(color.rgb());
}

void Label::enableOutline(const Color4B& color, float size) {
    // The outline affects the measured width, so an earlier fit no longer applies.
    lastFit_ = {};
    style_.outline = size;
    style_.outlineColor = color;
    relayout();
}

void Label::enableShadow(const Color4B& color, const Vec2& offset, int) {
    // Unlike the outline, the shadow leaves the content size as it was, so there is no relayout;
    // draw() hands over the updated style.
    style_.shadow = true;
    style_.shadowColor = color;
    style_.shadowOffset = offset;
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                 const Color3B& color) {
    if (text_.empty() || opacity == 0)
        return;
    // Made before the backend was installed: the metrics were another backend's.
    if (measuredWith_ != Director::getInstance()->getBackendGeneration()) {
        relayout();
    }
    const Size& s = getContentSize();
    const Vec2 pos[4] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    // The corners run lower left, lower right, upper left, upper right. v runs against y, so the
    // bottom corners get v = 1 and the top ones v = 0.
    const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    Quad q;
    for (int i = 0; i < 4; ++i) {
        q.v[i].pos = nodeToWorld.apply(pos[i]);
        q.v[i].u = uv[i][0];
        q.v[i].v = uv[i][1];
        q.v[i].color = Color4B(color, opacity);
    }
    renderer.addText(getGlobalZOrder(), &text_, &style_, q);
}

}  // namespace engine
