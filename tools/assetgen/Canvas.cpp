/*
 * Draws shapes and captions into an in-memory cairo image and saves it as a PNG. Shape calls add
 * to cairo's current path, and a fill call then paints that path and clears it. Caption calls lay
 * out each line themselves, turn its glyphs into a path and paint it the same way. The font path
 * is shared by the whole process, while the loaded font belongs to a thread and is opened when
 * that thread first measures or draws text. Failures in colours, font loading and PNG writing
 * surface as exceptions.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace assetgen {
namespace {

std::string g_fontFile;

// FreeType faces must not be shared between threads, so each thread keeps its own.
struct ThreadFont {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;

    ThreadFont() {
        if (g_fontFile.empty())
            throw std::runtime_error("a caption needs a font, and the manifest lists none");
        if (FT_Init_FreeType(&library) != 0)
            throw std::runtime_error("FreeType does not start");
        // A throwing constructor never reaches the destructor, so the library has to be released
        // by hand here.
        if (FT_New_Face(library, g_fontFile.c_str(), 0, &face) != 0) {
            FT_Done_FreeType(library);
            throw std::runtime_error("cannot open the font " + g_fontFile);
        }
        cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    ~ThreadFont() {
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
};

// The path is read once per thread, at the first call, so a later setFontFile does not affect a
// thread that already has its font. If loading throws, the next call tries again.
cairo_font_face_t* threadFontFace() {
    thread_local ThreadFont font;
    return font.cairoFace;
}

// Blank lines in the middle are kept, but a final '\n' adds no line: "a\n\nb" gives three, "a\n"
// gives one. Empty input gives one empty line, so callers can count on at least one.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::stringstream in(s);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    if (lines.empty())
        lines.emplace_back();
    return lines;
}

void useFont(cairo_t* cr, double size) {
    cairo_set_font_face(cr, threadFontFace());
    cairo_set_font_size(cr, size);
    // Fixed options so that no desktop font setting changes the rendering.
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, opts);
    cairo_font_options_destroy(opts);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Each digit pair is scaled from 0..255 to 0..1, and alpha stays 1 unless a fourth pair is given:
// "#ff8000" becomes 1, 128/255 (about 0.502), 0, 1.
Rgba Rgba::hex(const std::string& s) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        throw std::runtime_error("bad colour \"" + s + "\" (#rrggbb or #rrggbbaa)");
    double ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0)
            throw std::runtime_error("bad colour \"" + s + "\"");
        ch[i / 2] = (hi * 16 + lo) / 255.0;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

// Alpha is blended too, and t is not clamped: 0 gives this colour, 1 gives o. From 0.2 towards 1
// with t = 0.25 a channel becomes 0.4.
Rgba Rgba::mix(const Rgba& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

void Canvas::setFontFile(const std::string& path) {
    g_fontFile = path;
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // Round joins also keep caption outlines from growing spikes at sharp glyph corners.
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::setColor(const Rgba& c) {
    cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
}

void Canvas::roundRect(double x, double y, double w, double h, double r) {
    // Limits the radius so opposite corners cannot overlap: a 100 by 20 box with r = 15 uses 10,
    // giving half-circle ends.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr_, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_scale(cr_, rx, ry);
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps its shape after the restore, so a later stroke has an even width instead of
    // being stretched by rx and ry.
    cairo_restore(cr_);
}

void Canvas::fillPreserveStroke(const Rgba& fill, const Rgba& stroke, double lineWidth) {
    setColor(fill);
    cairo_fill_preserve(cr_);
    if (lineWidth > 0) {
        setColor(stroke);
        cairo_set_line_width(cr_, lineWidth);
        cairo_stroke_preserve(cr_);
    }
    cairo_new_path(cr_);
}

void Canvas::fillVertical(const Rgba& top, const Rgba& bottom, double y0, double y1) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr_, p);
    cairo_fill(cr_);
    // The context holds its own reference to the pattern, so only ours is dropped.
    cairo_pattern_destroy(p);
}

double Canvas::textWidth(const std::string& s, double size) {
    useFont(cr_, size);
    double widest = 0;
    for (const std::string& line : splitLines(s)) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, line.c_str(), &ext);
        widest = std::max(widest, ext.x_advance);
    }
    return widest;
}

double Canvas::text(const std::string& s, double x, double cy, TextStyle style) {
    double size = style.size;
    if (style.maxWidth > 0) {
        // Shrinks in 6% steps and gives up once the size is 6 or less, even if the text is still
        // too wide. With no outline, a 200 wide line at size 24 and a limit of 180 goes to 188,
        // then about 177, and stops near size 21.2.
        while (size > 6 && textWidth(s, size) + style.outline > style.maxWidth)
            size *= 0.94;
    }
    // Needed even after the loop's measuring, which is skipped when there is no width limit.
    useFont(cr_, size);
    std::vector<std::string> lines = splitLines(s);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    double lineHeight = size * style.lineGap;
    // Two lines of height 25 around cy = 100 start at 75, with slot middles at 87.5 and 112.5.
    double blockTop = cy - lineHeight * static_cast<double>(lines.size()) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, lines[i].c_str(), &ext);
        double lx = x;
        if (style.align == Align::Center)
            lx = x - ext.x_advance / 2;
        if (style.align == Align::Right)
            lx = x - ext.x_advance;
        // Baseline placed so the ascent/descent box of the line is centred in its slot.
        double slotMid = blockTop + lineHeight * (static_cast<double>(i) + 0.5);
        double baseline = slotMid + (fe.ascent - fe.descent) / 2;
        cairo_new_path(cr_);
        cairo_move_to(cr_, lx, baseline);
        cairo_text_path(cr_, lines[i].c_str());
        if (style.outline > 0) {
            setColor(style.outlineColor);
            // A stroke is centred on the glyph edge, so doubling the width leaves the full outline
            // outside; the fill that follows paints over the inner half.
            cairo_set_line_width(cr_, style.outline * 2);
            cairo_stroke_preserve(cr_);
        }
        setColor(style.color);
        cairo_fill(cr_);
    }
    return size;
}

void Canvas::writePng(const std::filesystem::path& path) const {
    cairo_surface_flush(surface_);
    std::filesystem::create_directories(path.parent_path());
    cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(st));
}

}  // namespace assetgen
