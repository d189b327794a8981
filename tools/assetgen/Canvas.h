#pragma once
// A drawing surface for one picture: cairo on an ARGB image, y pointing down, one pixel per design
// point, with text in the bundled Japanese font (loaded from its file, so no system font setting
// changes a glyph). One Canvas per picture; the font is loaded once per thread.

#include <cairo.h>

#include <filesystem>
#include <string>

namespace assetgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    static Rgba hex(const std::string& s);  ///< "#rrggbb" or "#rrggbbaa"; throws on anything else
    Rgba mix(const Rgba& o, double t) const;
    Rgba lighter(double t) const { return mix({1, 1, 1, a}, t); }
    Rgba darker(double t) const { return mix({0, 0, 0, a}, t); }
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

enum class Align { Left, Center, Right };

struct TextStyle {
    double size = 24;
    Rgba color{1, 1, 1, 1};
    Align align = Align::Center;
    double outline = 0;  ///< stroke width around the glyphs, 0 for none
    Rgba outlineColor{0, 0, 0, 1};
    double maxWidth = 0;    ///< shrink the size until every line fits, 0 for no limit
    double lineGap = 1.25;  ///< line height as a multiple of the size
};

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void setColor(const Rgba& c);
    void roundRect(double x, double y, double w, double h, double r);
    void ellipse(double cx, double cy, double rx, double ry);
    void fillPreserveStroke(const Rgba& fill, const Rgba& stroke, double lineWidth);
    /// A vertical gradient from `top` to `bottom` over the current path, which it consumes.
    void fillVertical(const Rgba& top, const Rgba& bottom, double y0, double y1);

    /// Draws the text (lines split at '\n') with its block centred vertically on cy; x is the
    /// left edge, centre or right edge by the alignment. Returns the size actually used.
    double text(const std::string& s, double x, double cy, TextStyle style);
    double textWidth(const std::string& s, double size);

    /// Writes the PNG (no time stamp: cairo writes none, so equal pictures give equal bytes).
    void writePng(const std::filesystem::path& path) const;

    /// The font file every Canvas draws text with; set once before drawing.
    static void setFontFile(const std::string& path);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace assetgen
