// The style registry, parameter readers, common shapes and the interface pieces (buttons, bars,
// cards, covers, badges).
#include "Art.h"

#include "ArtKit.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

namespace assetgen {
namespace kit {

// The map is a function-local static, so it is built on the first call. That makes it usable from
// namespace-scope objects such as the Register ones, whose construction order across source files
// is not defined.
std::map<std::string, Style>& registry() {
    static std::map<std::string, Style> styles;
    return styles;
}

namespace {
// Points to the key set of the drawArt call running on this thread, and is null outside of one.
// Being per thread, it keeps parallel draws from mixing up their keys.
thread_local std::set<std::string>* t_used = nullptr;
}  // namespace

// Records that a style knows this key. Outside a drawArt call there is no set, and the call does
// nothing, so the readers below also work on their own.
void markUsed(const char* key) {
    if (t_used)
        t_used->insert(key);
}

// Marks the key before looking for it and returns the default only if the key is absent. A key
// that is present with another type, null included, throws, so a mistake in the art data is not
// hidden behind a default. The readers below follow the same pattern.
std::string str(const nlohmann::json& art, const char* key, const std::string& def) {
    markUsed(key);
    if (!art.contains(key))
        return def;
    if (!art[key].is_string())
        throw std::runtime_error(std::string("art parameter \"") + key + "\" must be a string");
    return art[key].get<std::string>();
}

// Accepts whole numbers too: 40 in the JSON is read as 40.0.
double num(const nlohmann::json& art, const char* key, double def) {
    markUsed(key);
    if (!art.contains(key))
        return def;
    if (!art[key].is_number())
        throw std::runtime_error(std::string("art parameter \"") + key + "\" must be a number");
    return art[key].get<double>();
}

// Stricter than num: 3.0 is stored as a floating-point value in the JSON and is refused.
int integer(const nlohmann::json& art, const char* key, int def) {
    markUsed(key);
    if (!art.contains(key))
        return def;
    if (!art[key].is_number_integer())
        throw std::runtime_error(std::string("art parameter \"") + key + "\" must be a whole number");
    return art[key].get<int>();
}

// The default is given as hex text and goes through the same parser as a value from the JSON.
Rgba color(const nlohmann::json& art, const char* key, const std::string& def) {
    return Rgba::hex(str(art, key, def));
}

// Only true and false are accepted. A 0 or 1 throws instead of being converted.
bool flag(const nlohmann::json& art, const char* key, bool def) {
    markUsed(key);
    if (!art.contains(key))
        return def;
    if (!art[key].is_boolean())
        throw std::runtime_error(std::string("art parameter \"") + key + "\" must be true or false");
    return art[key].get<bool>();
}

// One SplitMix64 step: the state moves on by a fixed constant, and shifts and multiplications
// scramble a copy of it. Unsigned overflow wraps by definition, so equal starting states give
// equal sequences on every platform. The top 53 bits, as many as a double holds exactly, are
// divided by 2^53, so the result is at least 0 and always below 1.
double Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

// Leaves a closed star path on the context without painting it; the caller must fill or stroke it
// next. Outer and inner corners alternate, so 5 points make 10 corners, 36 degrees apart. With
// rotation 0 the first outer corner points straight up.
void star(Canvas& c, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - M_PI / 2 + M_PI * i / points;
        double r = i % 2 == 0 ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Paints from back to front inside the given box. The face ends 6 units above the bottom of the
// box and the darker shape behind it reaches the bottom, which leaves the visible lower edge.
// Callers therefore centre their content on h - 6, not on h.
void buttonFace(Canvas& c, double x, double y, double w, double h, const Rgba& base, double radius) {
    cairo_t* cr = c.cr();
    // Drop edge, face with a vertical gradient, then a gloss on the upper half.
    c.roundRect(x, y + 4, w, h - 4, radius);
    c.setColor(base.darker(0.45));
    cairo_fill(cr);
    c.roundRect(x, y, w, h - 6, radius);
    c.fillVertical(base.lighter(0.25), base.darker(0.08), y, y + h - 6);
    // The gloss covers 42 percent of the face: for h = 106 the face is 100 high and the gloss 42.
    c.roundRect(x + 6, y + 4, w - 12, (h - 6) * 0.42, radius * 0.7);
    c.setColor(Rgba{1, 1, 1, 0.28});
    cairo_fill(cr);
    // Filling consumes the path, so the face's outline has to be built again before it can be
    // stroked.
    c.roundRect(x, y, w, h - 6, radius);
    c.setColor(base.darker(0.5));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void coin(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    c.ellipse(cx, cy + r * 0.12, r, r);
    c.setColor(Rgba::hex("#a0701a"));
    cairo_fill(cr);
    c.ellipse(cx, cy, r, r);
    // The inner circle of the gradient lies up and to the left of the centre, so the coin looks
    // lit from there.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.95, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.65, 0.15);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can go as soon as the fill is
    // done. Without this call the pattern would leak.
    cairo_pattern_destroy(p);
    c.setColor(Rgba::hex("#8a5a10"));
    // Line widths shrink with the coin but stop at a minimum, so small coins keep a visible rim.
    cairo_set_line_width(cr, std::max(1.5, r * 0.08));
    cairo_stroke(cr);
    c.ellipse(cx, cy, r * 0.62, r * 0.62);
    c.setColor(Rgba::hex("#b8861e"));
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    cairo_stroke(cr);
    c.text("円", cx, cy, {.size = r * 0.9, .color = Rgba::hex("#9a6a12")});
}

void purse(Canvas& c, double x, double y, double size, int coins) {
    cairo_t* cr = c.cr();
    // The purse grows with its coins up to 10: 2 coins give a factor of 0.76 and 10 give 1.0, the
    // full size. More coins change nothing.
    double grow = 0.7 + 0.06 * std::min(coins, 10) / 2.0;
    double w = size * grow, h = size * grow * 0.8;
    double px = x + (size - w) / 2, py = y + size - h - size * 0.06;
    c.roundRect(px, py + h * 0.15, w, h * 0.85, w * 0.25);
    // The colour follows the same capped count and moves from brown towards violet, reaching 10/12
    // of the way at most.
    Rgba leather = Rgba::hex("#c2603a").mix(Rgba::hex("#7a3ac2"), std::min(coins, 10) / 12.0);
    c.fillPreserveStroke(leather, leather.darker(0.5), 3);
    // clasp
    for (int s : {-1, 1}) {
        c.ellipse(px + w / 2 + s * w * 0.1, py + h * 0.12, w * 0.07, w * 0.07);
        c.fillPreserveStroke(Rgba::hex("#ffd85a"), Rgba::hex("#8a5a10"), 2);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, px + 4, py + h * 0.3);
    cairo_line_to(cr, px + w - 4, py + h * 0.3);
    c.setColor(leather.darker(0.35));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Sized by the square and not by the purse, so the coin on the front is equally large at every
    // level.
    coin(c, px + w * 0.72, py + h * 0.7, size * 0.12);
}

void padlock(Canvas& c, double x, double y, double size, const Rgba& body) {
    cairo_t* cr = c.cr();
    // Without a fresh path, a current point left by the caller would be joined to the start of the
    // arc by a line.
    cairo_new_path(cr);
    // With y pointing down, the angles from pi to two pi trace the upper half circle. Its ends lie
    // at the top edge of the body, which is painted afterwards and covers the lower half of their
    // caps.
    cairo_arc(cr, x + size / 2, y + size * 0.42, size * 0.24, M_PI, 2 * M_PI);
    c.setColor(Rgba::hex("#6a6a72"));
    cairo_set_line_width(cr, size * 0.11);
    cairo_stroke(cr);
    c.roundRect(x + size * 0.15, y + size * 0.42, size * 0.7, size * 0.52, size * 0.1);
    c.fillPreserveStroke(body, body.darker(0.5), std::max(1.5, size * 0.05));
    c.ellipse(x + size / 2, y + size * 0.64, size * 0.07, size * 0.07);
    c.setColor(body.darker(0.6));
    cairo_fill(cr);
}

// Stage 0 and every number outside 1 to 9 get the factory colours from the default branch. The
// colours are given by position, so their order has to match the fields of StageTheme.
StageTheme stageTheme(int stage) {
    switch (stage) {
        case 1:
            return {Rgba::hex("#8fd4ff"), Rgba::hex("#d8f4ff"), Rgba::hex("#7cc35a"),
                    Rgba::hex("#3a8a2a")};  // zoo
        case 2:
            return {Rgba::hex("#b8f0ff"), Rgba::hex("#effcff"), Rgba::hex("#a8e6c8"),
                    Rgba::hex("#3ab0a0")};  // wind
        case 3:
            return {Rgba::hex("#f6d9a8"), Rgba::hex("#fff2dc"), Rgba::hex("#c8a070"),
                    Rgba::hex("#8a5a2a")};  // palace
        case 4:
            return {Rgba::hex("#ffc8f0"), Rgba::hex("#d8f0ff"), Rgba::hex("#f0b8ff"),
                    Rgba::hex("#b05ad0")};  // rainbow
        case 5:
            return {Rgba::hex("#3a2a5a"), Rgba::hex("#6a4a7a"), Rgba::hex("#3a3440"),
                    Rgba::hex("#a03a4a")};  // dark castle
        case 6:
            return {Rgba::hex("#f0a860"), Rgba::hex("#ffe0a0"), Rgba::hex("#a07a40"),
                    Rgba::hex("#4a8a3a")};  // wild land
        case 7:
            return {Rgba::hex("#2a3a8a"), Rgba::hex("#8a5ad0"), Rgba::hex("#5a4a9a"),
                    Rgba::hex("#60e0ff")};  // time warp
        case 8:
            return {Rgba::hex("#4a0a0a"), Rgba::hex("#c0401a"), Rgba::hex("#3a2020"),
                    Rgba::hex("#ffb020")};  // beyond
        case 9:
            return {Rgba::hex("#0a0a14"), Rgba::hex("#3a1a2a"), Rgba::hex("#1a1418"),
                    Rgba::hex("#ff6a1a")};  // dark sun
        default:
            return {Rgba::hex("#9ad0f0"), Rgba::hex("#e0f2ff"), Rgba::hex("#a0a8b0"),
                    Rgba::hex("#e07a2a")};  // factory
    }
}

}  // namespace kit

using namespace kit;

// Draws one piece of art: it checks the "style" entry, finds the style's function, runs it while
// recording the keys it reads, and then rejects any key that was not read. Every failure is an
// exception, and one thrown during or after drawing can leave the canvas partly or fully painted.
void drawArt(Canvas& canvas, const nlohmann::json& art) {
    if (!art.is_object() || !art.contains("style") || !art["style"].is_string())
        throw std::runtime_error("art must be an object with a \"style\"");
    std::string name = art["style"].get<std::string>();
    auto it = registry().find(name);
    if (it == registry().end()) {
        // The message lists the registered names, so a misspelt style can be corrected from the
        // error alone.
        std::ostringstream known;
        for (const auto& s : artStyles())
            known << ' ' << s;
        throw std::runtime_error("unknown art style \"" + name + "\"; known:" + known.str());
    }
    // The style name is read above without a reader function, so it is entered by hand. Otherwise
    // the check at the end would reject it.
    std::set<std::string> used{"style"};
    // The set lives on this stack frame. The pointer must be cleared on both ways out, as in the
    // catch block, or later readers would write through a dangling pointer.
    t_used = &used;
    try {
        it->second(canvas, art);
    } catch (...) {
        t_used = nullptr;
        throw;
    }
    t_used = nullptr;
    // Only after drawing is it known which keys were read. A key that a style reads under a
    // condition counts as unused when the condition fails: a panel with "titleSize" but no "title"
    // is rejected.
    for (const auto& [key, value] : art.items()) {
        if (!used.count(key))
            throw std::runtime_error("art parameter \"" + key + "\" is not used by the style \"" + name +
                                     "\"");
    }
}

// Returns the names in alphabetical order, because the registry is a std::map.
std::vector<std::string> artStyles() {
    std::vector<std::string> out;
    for (const auto& [name, style] : registry())
        out.push_back(name);
    return out;
}

namespace {

// A pill button with its caption; an optional icon sits left of the caption.
Register buttonStyle("button", [](Canvas& c, const nlohmann::json& art) {
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#f08a2a");
    buttonFace(c, 2, 2, w - 4, h - 4, base, num(art, "radius", h * 0.4));
    std::string icon = str(art, "icon");
    double textX = w / 2, textW = w - 24;
    // Tall buttons stack the icon over the caption; flat ones put it to the left.
    bool stacked = !icon.empty() && h >= 90;
    if (!icon.empty()) {
        // Size and top left corner of the icon's square. A stacked button 100 high gets a 44-unit
        // icon centred near the top; a flat one 60 high gets 33.6 units, starting 18 from the
        // left.
        double s = stacked ? h * 0.44 : h * 0.56;
        double ix = stacked ? w / 2 - s / 2 : h * 0.3;
        double iy = stacked ? h * 0.1 : (h - 6) / 2 - s / 2 + 2;
        cairo_t* cr = c.cr();
        if (icon == "play") {
            c.ellipse(ix + s / 2, iy + s / 2, s / 2, s / 2);
            c.setColor(Rgba::hex("#ffffff"));
            cairo_fill(cr);
            cairo_move_to(cr, ix + s * 0.38, iy + s * 0.25);
            cairo_line_to(cr, ix + s * 0.78, iy + s * 0.5);
            cairo_line_to(cr, ix + s * 0.38, iy + s * 0.75);
            cairo_close_path(cr);
            c.setColor(base.darker(0.2));
            cairo_fill(cr);
        } else if (icon == "share") {
            // Positions of the three dots as fractions of the icon's square. The lines are drawn
            // first, from the upper right over the left to the lower right dot, so the dots cover
            // their ends.
            double pts[][2] = {{0.25, 0.5}, {0.75, 0.22}, {0.75, 0.78}};
            c.setColor(Rgba::hex("#ffffff"));
            cairo_set_line_width(cr, s * 0.09);
            cairo_move_to(cr, ix + s * pts[1][0], iy + s * pts[1][1]);
            cairo_line_to(cr, ix + s * pts[0][0], iy + s * pts[0][1]);
            cairo_line_to(cr, ix + s * pts[2][0], iy + s * pts[2][1]);
            cairo_stroke(cr);
            for (auto& p : pts) {
                c.ellipse(ix + s * p[0], iy + s * p[1], s * 0.16, s * 0.16);
                cairo_fill(cr);
            }
        } else if (icon == "lock") {
            padlock(c, ix, iy, s, Rgba::hex("#e0e0e8"));
        } else if (icon == "star") {
            star(c, ix + s / 2, iy + s / 2, s / 2, s / 4.5, 5);
            c.fillPreserveStroke(Rgba::hex("#fff06a"), base.darker(0.5), 2);
        } else if (icon == "camera") {
            c.roundRect(ix, iy + s * 0.2, s, s * 0.7, s * 0.12);
            c.setColor(Rgba::hex("#ffffff"));
            cairo_fill(cr);
            c.ellipse(ix + s / 2, iy + s * 0.55, s * 0.22, s * 0.22);
            c.setColor(base.darker(0.2));
            cairo_fill(cr);
        } else if (icon == "zoom") {
            c.ellipse(ix + s * 0.42, iy + s * 0.42, s * 0.3, s * 0.3);
            c.setColor(Rgba::hex("#ffffff"));
            cairo_set_line_width(cr, s * 0.12);
            cairo_stroke(cr);
            cairo_move_to(cr, ix + s * 0.65, iy + s * 0.65);
            cairo_line_to(cr, ix + s * 0.92, iy + s * 0.92);
            cairo_stroke(cr);
        } else {
            // A misspelt icon name stops the drawing here, so no button is made without its
            // picture.
            throw std::runtime_error("unknown button icon \"" + icon + "\"");
        }
        if (!stacked) {
            // On a flat button the caption is centred in the space right of the icon. With w = 200
            // and h = 60 the icon ends at 51.6, so the centre is (51.6 + 190) / 2 = 120.8 and the
            // width 132.4.
            textX = (ix + s + w - 10) / 2;
            textW = w - 10 - (ix + s) - 6;
        }
    }
    // Heights are measured on h - 6, the face without its drop edge.
    double textY = stacked ? (h - 6) * 0.76 : (h - 6) / 2 + 1;
    c.text(str(art, "caption"), textX, textY,
           {.size = num(art, "text", stacked ? h * 0.26 : h * 0.42),
            .color = color(art, "textColor", "#ffffff"),
            .outline = 2.5,
            .outlineColor = base.darker(0.55),
            .maxWidth = textW});
});

// A round button with a symbol (the dialog's close button).
Register roundStyle("round_button", [](Canvas& c, const nlohmann::json& art) {
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#e0483a");
    // This darker ellipse reaches 3 units lower than the face painted over it, which gives the
    // button its lower edge.
    c.ellipse(w / 2, h / 2 + 2, w / 2 - 3, h / 2 - 3);
    c.setColor(base.darker(0.5));
    cairo_fill(c.cr());
    c.ellipse(w / 2, h / 2, w / 2 - 3, h / 2 - 4);
    c.fillPreserveStroke(base, Rgba::hex("#ffffff"), 4);
    c.text(str(art, "caption", "×"), w / 2, h / 2 - 1, {.size = h * 0.55, .color = Rgba::hex("#ffffff")});
});

// A footer tab: an icon over its caption.
Register tabStyle("tab", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#5ab0e0");
    buttonFace(c, 2, 2, w - 4, h - 4, base, 18);
    std::string icon = str(art, "icon", "home");
    // Here ix and iy are the centre that the icon's shapes are built around, while in the button
    // style they are the top left corner.
    double ix = w / 2, iy = h * 0.36, s = h * 0.44;
    if (icon == "home") {
        cairo_move_to(cr, ix - s * 0.6, iy);
        cairo_line_to(cr, ix, iy - s * 0.55);
        cairo_line_to(cr, ix + s * 0.6, iy);
        cairo_close_path(cr);
        c.fillPreserveStroke(Rgba::hex("#ff6a5a"), base.darker(0.5), 2);
        cairo_rectangle(cr, ix - s * 0.42, iy, s * 0.84, s * 0.5);
        c.fillPreserveStroke(Rgba::hex("#ffffff"), base.darker(0.5), 2);
        cairo_rectangle(cr, ix - s * 0.1, iy + s * 0.18, s * 0.2, s * 0.32);
        c.setColor(base.darker(0.3));
        cairo_fill(cr);
    } else if (icon == "powerup") {
        cairo_move_to(cr, ix, iy - s * 0.6);
        cairo_line_to(cr, ix + s * 0.55, iy);
        cairo_line_to(cr, ix + s * 0.22, iy);
        cairo_line_to(cr, ix + s * 0.22, iy + s * 0.5);
        cairo_line_to(cr, ix - s * 0.22, iy + s * 0.5);
        cairo_line_to(cr, ix - s * 0.22, iy);
        cairo_line_to(cr, ix - s * 0.55, iy);
        cairo_close_path(cr);
        c.fillPreserveStroke(Rgba::hex("#ffe04a"), base.darker(0.5), 2.5);
    } else {
        // Any other icon name ends here without an error and gives three rising bars. Their
        // heights are 0.35, 0.65 and 0.95 of s, and each top is worked out from the common bottom
        // line at iy + s * 0.5.
        for (int i = 0; i < 3; ++i) {
            double bh = s * (0.35 + 0.3 * i);
            cairo_rectangle(cr, ix - s * 0.55 + i * s * 0.4, iy + s * 0.5 - bh, s * 0.3, bh);
            c.fillPreserveStroke(Rgba::hex("#ffffff"), base.darker(0.5), 2);
        }
    }
    c.text(str(art, "caption"), w / 2, h * 0.74,
           {.size = h * 0.22,
            .color = Rgba::hex("#ffffff"),
            .outline = 2.5,
            .outlineColor = base.darker(0.55),
            .maxWidth = w - 12});
});

// A small round badge with a word or a sign.
Register badgeStyle("badge", [](Canvas& c, const nlohmann::json& art) {
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#ff3a3a");
    if (flag(art, "spiky")) {
        // Both radii come from the width, and the inner one is 6 units shorter, so the 12 spikes
        // stay low whatever the size of the badge.
        star(c, w / 2, h / 2, w / 2 - 2, w / 2 - 8, 12);
    } else {
        c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2);
    }
    c.fillPreserveStroke(base, Rgba::hex("#ffffff"), 3);
    std::string caption = str(art, "caption", "!");
    // The text size depends on the length in bytes: "!" is drawn at 0.6 of the height, and a word
    // such as "NEW" at 0.34 to fit the circle.
    c.text(caption, w / 2, h / 2,
           {.size = h * (caption.size() > 2 ? 0.34 : 0.6),
            .color = Rgba::hex("#ffffff"),
            .outline = 1.5,
            .outlineColor = base.darker(0.5),
            .maxWidth = w - 10});
});

// Header and footer bands.
Register barStyle("bar", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#4a3a6a");
    // Any value other than "bottom" is treated as a footer, with the trim along the top and a
    // slightly lighter gradient.
    bool top = str(art, "edge", "bottom") == "bottom";  // the header has its light edge at the bottom
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(base.lighter(top ? 0.1 : 0.2), base.darker(top ? 0.15 : 0.05), 0, h);
    Rgba trim = color(art, "trim", "#ffd24a");
    cairo_rectangle(cr, 0, top ? h - 6 : 0, w, 6);
    c.setColor(trim);
    cairo_fill(cr);
    // dotted pattern
    c.setColor(Rgba{1, 1, 1, 0.07});
    // Rows are 16 apart and dots 32 apart. The first x is y modulo 32, so the rows at 10, 26 and
    // 42 start at 10, 26 and 10, which shifts every second row by half a step.
    for (double y = 10; y < h - 8; y += 16)
        for (double x = std::fmod(y, 32); x < w; x += 32) {
            c.ellipse(x, y, 4, 4);
            cairo_fill(cr);
        }
    if (flag(art, "mascots")) {
        creature(c, 52, h - 14, 70, 0, Pose{.mood = 1});
        creature(c, w - 52, h - 14, 70, 0, Pose{.look = -0.6});
    }
    // Label plates where the counters sit.
    markUsed("plates");
    // The list is read directly from the JSON, so the key has to be marked by hand to pass the
    // check in drawArt. The same goes for "creatures" in the panel style.
    if (art.contains("plates")) {
        for (const auto& pl : art["plates"]) {
            // Each plate is a list of three numbers: centre height, plate height and plate width.
            // The plate is always centred across the bar, and its ends are half circles.
            double py = pl[0].get<double>(), ph = pl[1].get<double>(), pw = pl[2].get<double>();
            c.roundRect(w / 2 - pw / 2, py - ph / 2, pw, ph, ph / 2);
            c.setColor(Rgba{0, 0, 0, 0.28});
            cairo_fill(cr);
        }
    }
});

// A section title bar of the scrolling tabs.
Register sectionStyle("section_bar", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#6a4ab0");
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(base.lighter(0.2), base.darker(0.1), 0, h);
    cairo_rectangle(cr, 0, h - 4, w, 4);
    c.setColor(base.darker(0.45));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, w, 3);
    c.setColor(base.lighter(0.5));
    cairo_fill(cr);
    for (int s : {-1, 1}) {
        // The stars stand at 14 and 86 percent of the width. The caption may take 62 percent, from
        // 19 to 81, which leaves a gap between them on a wide bar.
        star(c, w / 2 + s * (w * 0.36), h / 2, h * 0.3, h * 0.12, 5);
        c.setColor(Rgba::hex("#ffe04a"));
        cairo_fill(cr);
    }
    c.text(str(art, "caption"), w / 2, h / 2,
           {.size = h * 0.5,
            .color = Rgba::hex("#ffffff"),
            .outline = 2.5,
            .outlineColor = base.darker(0.55),
            .maxWidth = w * 0.62});
});

// A card: the dialog background, tutorial pages, the motif page, banners. Optional title, body
// text, a row of creatures and a hint line.
Register panelStyle("panel", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#fffaf0");
    Rgba edge = color(art, "edge", "#e0903a");
    double r = num(art, "radius", 28);
    // The shadow has the size of the card but lies 4 units lower, so only a strip below the card
    // remains visible.
    c.roundRect(4, 8, w - 8, h - 10, r);
    c.setColor(Rgba{0, 0, 0, 0.25});
    cairo_fill(cr);
    c.roundRect(4, 4, w - 8, h - 10, r);
    c.fillVertical(base, base.darker(0.06), 4, h - 6);
    c.roundRect(4, 4, w - 8, h - 10, r);
    c.setColor(edge);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    c.roundRect(13, 13, w - 26, h - 28, r * 0.7);
    c.setColor(edge.withAlpha(0.35));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    std::string title = str(art, "title");
    // From here on y is the upper limit of the space still free. The title and the creatures each
    // move it down, and the body text is centred in what remains.
    double y = 24;
    if (!title.empty()) {
        double th = num(art, "titleSize", 40);
        // With the default size of 40, y becomes 54, the band runs from 24 to 84 and y ends at 98,
        // which leaves 14 units below the band.
        y += th * 0.75;
        c.roundRect(30, y - th * 0.75, w - 60, th * 1.5, th * 0.75);
        c.setColor(edge);
        cairo_fill(cr);
        c.text(title, w / 2, y,
               {.size = th,
                .color = Rgba::hex("#ffffff"),
                .outline = 2,
                .outlineColor = edge.darker(0.4),
                .maxWidth = w - 80});
        y += th * 1.1;
    }
    markUsed("creatures");
    if (art.contains("creatures")) {
        // Values: 0..10 heroes, 100+ enemies, 200+ generators, 300+ stage icons, 400 coins.
        const auto& list = art["creatures"];
        double n = static_cast<double>(list.size());
        // The row shrinks to fit the card: on a panel 600 wide, six creatures get 540 / 6 / 1.05,
        // about 85.7, instead of 110. The lower limit of 1 avoids a division by zero for an empty
        // list.
        double size = std::min(num(art, "creatureSize", 110), (w - 60) / std::max(1.0, n) / 1.05);
        // The line the figures stand on. By default it lies one figure height and 16 units below
        // the title.
        double cyBottom = num(art, "creatureY", y + size + 16);
        for (size_t i = 0; i < list.size(); ++i) {
            // Offsets are symmetrical around the middle: three figures stand at -1, 0 and 1 steps,
            // two at -0.5 and 0.5.
            double cx = w / 2 + (static_cast<double>(i) - (n - 1) / 2) * size * 1.05;
            int v = list[i].get<int>();
            // The ranges are tested from the highest down, so each branch needs only its lower
            // bound: 203 fails the first two tests and becomes generator 3. Moving a lower range
            // up would swallow the higher ones.
            if (v >= 400) {
                coin(c, cx, cyBottom - size * 0.4, size * 0.32);
            } else if (v >= 300) {
                stageIcon(c, cx - size * 0.45, cyBottom - size * 0.9, size * 0.9, v - 300);
            } else if (v >= 200) {
                generatorIcon(c, cx - size * 0.5, cyBottom - size, size, v - 200);
            } else if (v >= 100) {
                enemy(c, cx, cyBottom, size * 1.2, v - 100, Pose{});
            } else {
                creature(c, cx, cyBottom, size, v, Pose{.mood = static_cast<int>(i % 2)});
            }
        }
        y = cyBottom + 10;
    }
    std::string body = str(art, "body");
    if (!body.empty()) {
        double bs = num(art, "bodySize", 30);
        // Centred in the space left above the reserved bottom (where a button may sit).
        double bottom = h - num(art, "reserve", 0);
        // With h = 500, a reserve of 100 and y = 98, the text is centred at (98 + 400) / 2 = 249.
        // A "bodyY" replaces this with a fixed position in canvas units.
        double by = num(art, "bodyY", (y + bottom) / 2);
        c.text(
            body, w / 2, by,
            {.size = bs, .color = color(art, "bodyColor", "#4a3020"), .maxWidth = w - 70, .lineGap = 1.45});
    }
    std::string hint = str(art, "hint");
    if (!hint.empty()) {
        // Unlike "bodyY", "hintY" is a fraction of the panel's height, so 0.8 puts the hint at 400
        // on a panel 500 high.
        c.text(hint, w / 2, h * num(art, "hintY", 0.8),
               {.size = num(art, "hintSize", 26), .color = edge.darker(0.25), .maxWidth = w - 60});
    }
});

// Overlays on the item buttons.
Register coverStyle("cover", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    std::string kind = str(art, "kind", "sold");
    if (kind == "sold") {
        c.roundRect(3, 3, w - 6, h - 6, 16);
        c.setColor(Rgba{0.1, 0.1, 0.1, 0.45});
        cairo_fill(cr);
        // The origin moves to the middle of the tile and the axes turn about 20 degrees
        // counterclockwise, so the stamp and its text can be placed around 0, 0. The matching
        // restore keeps the turn from leaking into later drawing on this canvas.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, -0.35);
        c.roundRect(-w * 0.46, -h * 0.16, w * 0.92, h * 0.32, 8);
        c.fillPreserveStroke(Rgba::hex("#ffffffee"), Rgba::hex("#e0302a"), 4);
        c.text(str(art, "caption", "購入済み"), 0, 0,
               {.size = h * 0.2, .color = Rgba::hex("#e0302a"), .maxWidth = w * 0.84});
        cairo_restore(cr);
    } else if (kind == "locked") {
        c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2);
        c.fillPreserveStroke(Rgba::hex("#ffffff"), Rgba::hex("#6a6a72"), 2.5);
        padlock(c, w * 0.18, h * 0.12, w * 0.64, Rgba::hex("#ffc83a"));
    } else if (kind == "unknown") {
        c.roundRect(3, 3, w - 6, h - 6, 16);
        c.fillVertical(Rgba::hex("#7a7a8a"), Rgba::hex("#4a4a5a"), 3, h - 3);
        c.roundRect(3, 3, w - 6, h - 6, 16);
        c.setColor(Rgba::hex("#2a2a34"));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        c.text("？", w / 2, h * 0.46,
               {.size = h * 0.5,
                .color = Rgba::hex("#ffffff"),
                .outline = 2,
                .outlineColor = Rgba::hex("#2a2a34")});
    } else if (kind == "new") {
        // The corner radius is half the height of the shape, which turns the rectangle into a
        // pill.
        c.roundRect(2, 2, w - 4, h - 4, h / 2 - 2);
        c.fillPreserveStroke(Rgba::hex("#ff3a5a"), Rgba::hex("#ffffff"), 3);
        c.text(str(art, "caption", "NEW"), w / 2, h / 2,
               {.size = h * 0.56, .color = Rgba::hex("#ffffff"), .maxWidth = w - 10});
    } else {
        throw std::runtime_error("unknown cover kind \"" + kind + "\"");
    }
});

// An item button of the powerup tab: a tile with the item's picture and its name.
Register itemStyle("item_button", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    Rgba base = color(art, "color", "#ffe8b0");
    c.roundRect(3, 5, w - 6, h - 6, 18);
    c.setColor(base.darker(0.45));
    cairo_fill(cr);
    c.roundRect(3, 3, w - 6, h - 8, 18);
    c.fillVertical(base.lighter(0.5), base, 3, h - 5);
    c.roundRect(3, 3, w - 6, h - 8, 18);
    c.setColor(base.darker(0.4));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    std::string icon = str(art, "icon");
    double s = w * 0.66, ix = (w - s) / 2, iy = 8;
    // Read for every icon, so an "index" next to "coin" is accepted although the coins ignore it.
    int index = integer(art, "index");
    // The case icon turns its index into a coin count of 2 * (index + 1), so indexes 0 to 4 show
    // purses for 2 to 10 coins, and 10 is where the purse stops growing.
    if (icon == "generator")
        generatorIcon(c, ix, iy, s, index);
    else if (icon == "case")
        purse(c, ix, iy, s, 2 * (index + 1));
    else if (icon == "stage")
        stageIcon(c, ix, iy, s, index);
    else if (icon == "coin") {
        // The second coin is painted over the first, a little higher and to the right, so the two
        // read as a small pile.
        coin(c, w * 0.4, h * 0.42, w * 0.22);
        coin(c, w * 0.58, h * 0.36, w * 0.22);
    } else
        throw std::runtime_error("unknown item icon \"" + icon + "\"");
    std::string caption = str(art, "caption");
    // Without a caption the dark strip is left out as well, so the tile has no empty band at the
    // bottom.
    if (!caption.empty()) {
        c.roundRect(8, h - 34, w - 16, 24, 10);
        c.setColor(base.darker(0.5).withAlpha(0.85));
        cairo_fill(cr);
        c.text(caption, w / 2, h - 22, {.size = 16, .color = Rgba::hex("#ffffff"), .maxWidth = w - 22});
    }
});

// Leaves the canvas exactly as it was handed over. It reads no keys, so any entry besides "style"
// makes drawArt throw.
Register transparentStyle("transparent", [](Canvas&, const nlohmann::json&) {});

}  // namespace
}  // namespace assetgen
