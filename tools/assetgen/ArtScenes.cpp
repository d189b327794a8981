// Backgrounds, stage pictures, generators, photos, the title and the animation frames.
#include "ArtKit.h"

#include <algorithm>
#include <cmath>

namespace assetgen::kit {
namespace {

// The star supplies the teeth: with the inner radius at 0.78 of the outer, the ten points stay
// short and blunt. The star and ellipse calls only lay down a path, and the fill after each one
// paints it, so the body has to be painted before the hub's path is added.
void gear(Canvas& c, double cx, double cy, double r, const Rgba& col) {
    star(c, cx, cy, r, r * 0.78, 10, 0.15);
    // The outline follows the radius but has a floor: below r = 25 it stays at 1.5 instead of
    // thinning away. The hub's outline works the same way with a floor of 1.0, reached below r =
    // 20.
    c.fillPreserveStroke(col, col.darker(0.5), std::max(1.5, r * 0.06));
    c.ellipse(cx, cy, r * 0.32, r * 0.32);
    c.fillPreserveStroke(col.lighter(0.6), col.darker(0.5), std::max(1.0, r * 0.05));
}

// Paints from back to front: a pale ridge, the ground over its lower part, then tufts scattered on
// the ground. One generator feeds both the peaks and the tufts, so the same seed and size give the
// same picture, and adding a draw for the ridge would move every tuft. The tufts need a ground at
// least 12 high, since they are placed between groundTop + 8 and h - 4.
void hills(Canvas& c, double w, double h, double groundTop, const StageTheme& t, uint64_t seed) {
    cairo_t* cr = c.cr();
    Rng rng(seed);
    // far hills
    cairo_new_path(cr);
    cairo_move_to(cr, 0, groundTop);
    // Each step of 80 is one hill that starts and ends on groundTop. Both control points sit at
    // the peak height, so the curve itself rises to three quarters of it. Running to w + 40
    // carries the last hill past the right edge: for w = 640 the last x is 640 and the ridge ends
    // at 720.
    for (double x = 0; x <= w + 40; x += 80) {
        double peak = groundTop - rng.range(h * 0.05, h * 0.14);
        cairo_curve_to(cr, x + 20, peak, x + 60, peak, x + 80, groundTop);
    }
    // The outline is closed along the bottom of the canvas. The part below groundTop need not look
    // right, because the ground rectangle covers it.
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    c.setColor(t.ground.lighter(0.3));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, groundTop, w, h - groundTop);
    c.fillVertical(t.ground.lighter(0.05), t.ground.darker(0.18), groundTop, h);
    // tufts
    for (int i = 0; i < static_cast<int>(w / 24); ++i) {
        // Separate declarators are evaluated from left to right, so x is drawn before y. Keep that
        // order, or the same seed gives another picture.
        double x = rng.range(0, w), y = rng.range(groundTop + 8, h - 4);
        c.ellipse(x, y, 6, 2.5);
        c.setColor(t.ground.darker(0.22).withAlpha(0.6));
        cairo_fill(cr);
    }
}

// Each cloud is three puffs 0.9 s apart with the middle one raised by 0.3 s. They go into one path
// and are filled once, so the translucent white does not build up where the puffs overlap. maxY
// should be above 20, the upper limit for a cloud's centre.
void clouds(Canvas& c, double w, double maxY, uint64_t seed, int count) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, w), y = rng.range(20, maxY), s = rng.range(18, 34);
        for (int k = 0; k < 3; ++k)
            c.ellipse(x + (k - 1) * s * 0.9, y - (k == 1 ? s * 0.3 : 0), s, s * 0.7);
        c.setColor(Rgba{1, 1, 1, 0.75});
        cairo_fill(c.cr());
    }
}

// Draws six half circles from the outside in, each one band narrower than the last. (cx, cy) is
// the middle of the line on which the feet stand. The innermost radius is r - 5 * band, which has
// to stay positive: r = 230 with band = 14 leaves 160.
void rainbow(Canvas& c, double cx, double cy, double r, double band, double alpha) {
    const char* cols[] = {"#ff6b6b", "#ffb34d", "#ffe45c", "#7bd66b", "#5cc2ff", "#8a7bff"};
    for (int i = 0; i < 6; ++i) {
        // cairo_arc joins the current point to the start of the arc with a straight line, so a
        // leftover point would add a stray stroke. The y axis points down, so the sweep from pi to
        // 2 pi passes over the top.
        cairo_new_path(c.cr());
        cairo_arc(c.cr(), cx, cy, r - i * band, M_PI, 2 * M_PI);
        c.setColor(Rgba::hex(cols[i]).withAlpha(alpha));
        // The extra half unit makes neighbouring bands overlap slightly and hides hairline gaps
        // between them.
        cairo_set_line_width(c.cr(), band + 0.5);
        cairo_stroke(c.cr());
    }
}

}  // namespace

// Every shape is placed from the centre of the box in fractions of s, so one drawing serves both a
// small icon and a large scene. Later shapes cover earlier ones, so the order within a case
// matters. Stage 9 has no case of its own: it takes the default, as does any number outside 0..8.
void stageIcon(Canvas& c, double x, double y, double s, int stage) {
    cairo_t* cr = c.cr();
    double cx = x + s / 2, cy = y + s / 2;
    double lw = std::max(1.5, s * 0.04);
    switch (stage) {
        case 0:
            // The offsets keep both gears inside the box: the large one reaches 0.12 + 0.36 = 0.48
            // s to the left of the centre and the small one 0.26 + 0.2 = 0.46 s to the right.
            gear(c, cx - s * 0.12, cy + s * 0.08, s * 0.36, Rgba::hex("#a8b0b8"));
            gear(c, cx + s * 0.26, cy - s * 0.22, s * 0.2, Rgba::hex("#e0902a"));
            break;
        case 1:  // a keeper's cap and a bucket
            c.roundRect(cx - s * 0.3, cy, s * 0.6, s * 0.42, s * 0.06);
            c.fillPreserveStroke(Rgba::hex("#8ac0e0"), Rgba::hex("#2a4a6a"), lw);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy - s * 0.05, s * 0.3, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            c.fillPreserveStroke(Rgba::hex("#4a9a3a"), Rgba::hex("#1a4a1a"), lw);
            // The brim comes last to hide the seam. It spans cy - 0.07 s to cy + 0.02 s, which
            // covers both the flat edge of the dome at cy - 0.05 s and the top of the bucket at
            // cy.
            cairo_rectangle(cr, cx - s * 0.42, cy - s * 0.07, s * 0.84, s * 0.09);
            c.fillPreserveStroke(Rgba::hex("#3a7a2a"), Rgba::hex("#1a4a1a"), lw);
            break;
        case 2:  // a round fan
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy + s * 0.1);
            cairo_line_to(cr, cx, cy + s * 0.46);
            c.setColor(Rgba::hex("#a0702a"));
            cairo_set_line_width(cr, s * 0.08);
            cairo_stroke(cr);
            c.ellipse(cx, cy - s * 0.1, s * 0.34, s * 0.3);
            c.fillPreserveStroke(Rgba::hex("#7ad8f0"), Rgba::hex("#2a7a9a"), lw);
            for (int i = -2; i <= 2; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx, cy + s * 0.14);
                cairo_line_to(cr, cx + i * s * 0.13, cy - s * 0.36);
                c.setColor(Rgba::hex("#2a7a9a80"));
                cairo_set_line_width(cr, lw * 0.6);
                cairo_stroke(cr);
            }
            break;
        case 3:  // a cardboard box
            cairo_move_to(cr, cx - s * 0.4, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.4, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.4, cy + s * 0.42);
            cairo_line_to(cr, cx - s * 0.4, cy + s * 0.42);
            cairo_close_path(cr);
            c.fillPreserveStroke(Rgba::hex("#d0a060"), Rgba::hex("#6a4a1a"), lw);
            // The lid shares its lower edge with the top of the front face, so those two corners
            // must be changed in both outlines together.
            cairo_move_to(cr, cx - s * 0.4, cy - s * 0.1);
            cairo_line_to(cr, cx - s * 0.25, cy - s * 0.36);
            cairo_line_to(cr, cx + s * 0.45, cy - s * 0.3);
            cairo_line_to(cr, cx + s * 0.4, cy - s * 0.1);
            cairo_close_path(cr);
            c.fillPreserveStroke(Rgba::hex("#e8c080"), Rgba::hex("#6a4a1a"), lw);
            // The strip starts at the fold and is 0.52 s high, which is exactly the height of the
            // front face (from -0.1 s to 0.42 s).
            cairo_rectangle(cr, cx - s * 0.06, cy - s * 0.1, s * 0.12, s * 0.52);
            c.setColor(Rgba::hex("#f0e0b0"));
            cairo_fill(cr);
            break;
        case 4:
            rainbow(c, cx, cy + s * 0.25, s * 0.44, s * 0.06, 1.0);
            // The two puffs are mirrored about the centre and painted after the rainbow, so that
            // they cover the feet of its outer arcs.
            for (int side : {-1, 1}) {
                c.ellipse(cx + side * s * 0.33, cy + s * 0.28, s * 0.14, s * 0.09);
                c.setColor(Rgba::hex("#ffffff"));
                cairo_fill(cr);
            }
            break;
        case 5:  // a scythe
            cairo_new_path(cr);
            cairo_move_to(cr, cx + s * 0.2, cy - s * 0.42);
            cairo_line_to(cr, cx - s * 0.15, cy + s * 0.45);
            c.setColor(Rgba::hex("#6a4a2a"));
            cairo_set_line_width(cr, s * 0.08);
            cairo_stroke(cr);
            cairo_new_path(cr);
            // The blade starts at the same point as the upper end of the handle, which keeps the
            // two joined. Two curves, one out to the tip and one back, give it its tapering shape.
            cairo_move_to(cr, cx + s * 0.2, cy - s * 0.42);
            cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.5, cx - s * 0.38, cy - s * 0.3, cx - s * 0.44,
                           cy - s * 0.05);
            cairo_curve_to(cr, cx - s * 0.28, cy - s * 0.25, cx - s * 0.05, cy - s * 0.32, cx + s * 0.16,
                           cy - s * 0.28);
            cairo_close_path(cr);
            c.fillPreserveStroke(Rgba::hex("#d0d4e0"), Rgba::hex("#3a3a4a"), lw);
            break;
        case 6:  // a big footprint
            c.ellipse(cx, cy + s * 0.12, s * 0.22, s * 0.3);
            c.setColor(Rgba::hex("#5a3a1a"));
            cairo_fill(cr);
            // The toes reuse the colour set for the sole, since filling clears the path but keeps
            // the source. abs(i - 1.5) is 1.5, 0.5, 0.5, 1.5, so the outer two toes sit 0.05 s
            // lower than the inner two and form an arch.
            for (int i = 0; i < 4; ++i) {
                c.ellipse(cx - s * 0.2 + i * s * 0.13, cy - s * 0.26 + std::abs(i - 1.5) * s * 0.05, s * 0.07,
                          s * 0.08);
                cairo_fill(cr);
            }
            break;
        case 7:  // a clock in a swirl
            for (int i = 0; i < 3; ++i) {
                cairo_new_path(cr);
                // The arcs start 2.1 radians apart, about a third of a turn, and each is 1.6 long,
                // which leaves gaps of about 0.5. Each one is also 0.03 s further in, and that
                // gives the impression of a spiral.
                cairo_arc(cr, cx, cy, s * (0.44 - i * 0.03), i * 2.1, i * 2.1 + 1.6);
                c.setColor(Rgba::hex("#60e0ff"));
                cairo_set_line_width(cr, lw);
                cairo_stroke(cr);
            }
            c.ellipse(cx, cy, s * 0.3, s * 0.3);
            c.fillPreserveStroke(Rgba::hex("#fff8e0"), Rgba::hex("#3a2a6a"), lw);
            // Both hands are separate strokes from the centre, hence the second move back to it.
            // They set no line width of their own and are drawn with lw, the width used by the
            // swirl and the outline of the face.
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy - s * 0.2);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + s * 0.14, cy + s * 0.05);
            c.setColor(Rgba::hex("#3a2a6a"));
            cairo_stroke(cr);
            break;
        case 8:  // lightning over a flame
            cairo_move_to(cr, cx + s * 0.08, cy - s * 0.46);
            cairo_line_to(cr, cx - s * 0.24, cy + s * 0.04);
            cairo_line_to(cr, cx - s * 0.02, cy + s * 0.04);
            cairo_line_to(cr, cx - s * 0.12, cy + s * 0.46);
            cairo_line_to(cr, cx + s * 0.26, cy - s * 0.1);
            cairo_line_to(cr, cx + s * 0.04, cy - s * 0.1);
            cairo_close_path(cr);
            c.fillPreserveStroke(Rgba::hex("#ffe03a"), Rgba::hex("#a04010"), lw);
            break;
        default: {  // the black sun
            star(c, cx, cy, s * 0.46, s * 0.3, 12);
            c.fillPreserveStroke(Rgba::hex("#ff7a1a"), Rgba::hex("#6a2000"), lw);
            // The disc has to stay smaller than the inner radius of the star: 0.28 s against 0.3 s
            // leaves a thin burning rim between the spikes.
            c.ellipse(cx, cy, s * 0.28, s * 0.28);
            c.fillPreserveStroke(Rgba::hex("#140a10"), Rgba::hex("#ff4a1a"), lw);
            break;
        }
    }
}

// Horizontal positions are measured from the middle of the box and vertical ones from its top. The
// heroes in these pictures come from creature, which takes the point they stand on, so their y is
// a foot line and not a centre. Any number outside 0..3 draws the magic circle.
void generatorIcon(Canvas& c, double x, double y, double s, int g) {
    cairo_t* cr = c.cr();
    double cx = x + s / 2, lw = std::max(2.0, s * 0.025);
    switch (g) {
        case 0: {  // a giant hero with a crown
            creature(c, cx, y + s * 0.98, s * 0.92, 0, Pose{.mood = 1});
            star(c, cx, y + s * 0.2, s * 0.14, s * 0.08, 5);
            c.fillPreserveStroke(Rgba::hex("#ffd23a"), Rgba::hex("#8a5a10"), lw);
            break;
        }
        case 1: {  // a capsule machine
            c.ellipse(cx, y + s * 0.34, s * 0.32, s * 0.3);
            c.fillPreserveStroke(Rgba::hex("#e8f6ffd0"), Rgba::hex("#3a6a8a"), lw);
            const char* caps[] = {"#ff6a6a", "#ffd24a", "#6ad0ff", "#8ae06a", "#d08aff"};
            for (int i = 0; i < 5; ++i) {
                // Odd capsules sit 0.05 s lower than even ones, which makes a loose zigzag. The
                // loop count must match the number of colours in caps.
                c.ellipse(cx + (i - 2) * s * 0.1, y + s * (0.42 + 0.05 * (i % 2)), s * 0.07, s * 0.07);
                c.setColor(Rgba::hex(caps[i]));
                cairo_fill(cr);
            }
            // The body is painted after the globe and starts at 0.58 s, while the globe reaches
            // down to 0.64 s, so the globe appears to be set into it.
            c.roundRect(cx - s * 0.3, y + s * 0.58, s * 0.6, s * 0.38, s * 0.06);
            c.fillPreserveStroke(Rgba::hex("#ff5a6a"), Rgba::hex("#7a1a2a"), lw);
            c.ellipse(cx, y + s * 0.74, s * 0.08, s * 0.08);
            c.fillPreserveStroke(Rgba::hex("#ffe07a"), Rgba::hex("#7a1a2a"), lw);
            break;
        }
        case 2: {  // an alchemy flask
            cairo_move_to(cr, cx - s * 0.1, y + s * 0.12);
            cairo_line_to(cr, cx - s * 0.1, y + s * 0.4);
            cairo_line_to(cr, cx - s * 0.36, y + s * 0.86);
            cairo_curve_to(cr, cx - s * 0.4, y + s * 0.96, cx + s * 0.4, y + s * 0.96, cx + s * 0.36,
                           y + s * 0.86);
            cairo_line_to(cr, cx + s * 0.1, y + s * 0.4);
            cairo_line_to(cr, cx + s * 0.1, y + s * 0.12);
            cairo_close_path(cr);
            c.fillPreserveStroke(Rgba::hex("#e8fff4c0"), Rgba::hex("#2a6a5a"), lw);
            // The liquid repeats the bottom curve of the glass with the same end and control
            // points. Change both together, or the liquid will leave the glass or float above its
            // floor.
            cairo_move_to(cr, cx - s * 0.26, y + s * 0.66);
            cairo_line_to(cr, cx - s * 0.36, y + s * 0.86);
            cairo_curve_to(cr, cx - s * 0.4, y + s * 0.96, cx + s * 0.4, y + s * 0.96, cx + s * 0.36,
                           y + s * 0.86);
            cairo_line_to(cr, cx + s * 0.26, y + s * 0.66);
            cairo_close_path(cr);
            c.setColor(Rgba::hex("#b05ae0"));
            cairo_fill(cr);
            // The bubbles climb to the right while every odd one drops by 0.05 s: their heights
            // are 0.08, 0.11, 0.04 and 0.07 of s, around and above the mouth of the flask at 0.12.
            for (int i = 0; i < 4; ++i) {
                c.ellipse(cx + (i - 1.5) * s * 0.07, y + s * (0.08 - i * 0.02) + (i % 2) * s * 0.05,
                          s * 0.035, s * 0.035);
                c.setColor(Rgba::hex("#d08aff"));
                cairo_fill(cr);
            }
            creature(c, cx, y + s * 0.9, s * 0.28, 0, Pose{.mood = 1});
            break;
        }
        case 3: {  // a clone tube with a hero inside
            c.roundRect(cx - s * 0.26, y + s * 0.08, s * 0.52, s * 0.8, s * 0.24);
            c.fillPreserveStroke(Rgba::hex("#b8ffe8a0"), Rgba::hex("#2a6a6a"), lw);
            creature(c, cx, y + s * 0.74, s * 0.44, 0);
            // The base and the cap come after the glass because each covers one of its rounded
            // ends: the tube runs from 0.08 s to 0.88 s, the base starts at 0.82 s and the cap
            // ends at 0.14 s.
            c.roundRect(cx - s * 0.34, y + s * 0.82, s * 0.68, s * 0.16, s * 0.04);
            c.fillPreserveStroke(Rgba::hex("#8a98a8"), Rgba::hex("#2a3a4a"), lw);
            c.roundRect(cx - s * 0.34, y + s * 0.02, s * 0.68, s * 0.12, s * 0.04);
            c.fillPreserveStroke(Rgba::hex("#8a98a8"), Rgba::hex("#2a3a4a"), lw);
            break;
        }
        default: {  // a magic circle
            double cy = y + s * 0.62;
            c.ellipse(cx, cy, s * 0.46, s * 0.26);
            c.fillPreserveStroke(Rgba::hex("#3a1a6a"), Rgba::hex("#c08aff"), lw * 1.4);
            c.ellipse(cx, cy, s * 0.36, s * 0.2);
            c.setColor(Rgba::hex("#c08aff"));
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            // The star is drawn around the origin of a flattened coordinate system so that it lies
            // in the same perspective as the inner ring, whose own ratio is 0.2 / 0.36, about
            // 0.56. Its height becomes 0.34 * 0.56 = 0.19 s, just inside the ring. The stroke is
            // made before the restore, so its line is flattened too.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, 1, 0.56);
            star(c, 0, 0, s * 0.34, s * 0.14, 6);
            c.setColor(Rgba::hex("#e0c0ff"));
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            cairo_restore(cr);
            cairo_rectangle(cr, cx - s * 0.3, y + s * 0.1, s * 0.6, s * 0.52);
            // The gradient has its own coordinates, and they must match the rectangle: clear at
            // the top of the beam, half opaque at the centre of the circle.
            cairo_pattern_t* p = cairo_pattern_create_linear(0, y + s * 0.1, 0, y + s * 0.62);
            cairo_pattern_add_color_stop_rgba(p, 0, 0.8, 0.6, 1, 0);
            cairo_pattern_add_color_stop_rgba(p, 1, 0.8, 0.6, 1, 0.5);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            // The context holds its own reference to a pattern set as its source, so this releases
            // just the local one. Every pattern created in these drawings needs such a call.
            cairo_pattern_destroy(p);
            // The feet are at 0.6 s, a little above the circle's centre at 0.62 s, and the hero is
            // painted last so that the beam stays behind it.
            creature(c, cx, y + s * 0.6, s * 0.34, 0, Pose{.mood = 2});
            break;
        }
    }
}

namespace {

// Constructing this namespace-scope object enters the drawing in the registry under its name. The
// entry is assigned, so a later registration of the same name replaces the earlier one. On a
// canvas that is not square the icon fills a square at the top left. Without a stage parameter it
// draws stage 0.
Register stageItemStyle("stage_item", [](Canvas& c, const nlohmann::json& art) {
    stageIcon(c, 0, 0, std::min(c.width(), c.height()), integer(art, "stage"));
});

Register generatorStyle("generator", [](Canvas& c, const nlohmann::json& art) {
    double s = std::min(c.width(), c.height());
    // a pedestal glow so the tap target reads as one
    cairo_pattern_t* p = cairo_pattern_create_radial(s / 2, s * 0.6, s * 0.1, s / 2, s * 0.6, s * 0.5);
    // Full strength lasts to a radius of 0.1 s, then the glow fades to nothing at 0.5 s. The
    // ellipse is only 0.4 s high from its centre, so at its top and bottom three quarters of the
    // fade is done and an alpha of 0.175 is cut off.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.8, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.8, 0);
    c.ellipse(s / 2, s * 0.6, s * 0.5, s * 0.4);
    cairo_set_source(c.cr(), p);
    cairo_fill(c.cr());
    cairo_pattern_destroy(p);
    generatorIcon(c, s * 0.06, s * 0.04, s * 0.88, integer(art, "generator"));
    std::string caption = str(art, "caption");
    if (!caption.empty())
        c.text(caption, s / 2, s - 16,
               {.size = 22,
                .color = Rgba::hex("#ffffff"),
                .outline = 3,
                .outlineColor = Rgba::hex("#6a3a1a"),
                .maxWidth = s - 10});
});

// Sky, hills and clouds: the home field, the scene backdrop.
Register fieldStyle("field", [](Canvas& c, const nlohmann::json& art) {
    double w = c.width(), h = c.height();
    StageTheme t = stageTheme(integer(art, "theme"));
    // This replaces the ground colour of the theme even when the parameter is absent, because
    // color then returns the default green. hills reads no other colour of the theme.
    t.ground = color(art, "ground", "#8ad060");
    cairo_rectangle(c.cr(), 0, 0, w, h);
    c.fillVertical(color(art, "skyTop", "#7cc8f8"), color(art, "skyBottom", "#e4f6ff"), 0, h);
    // The number of clouds grows with the width, one for each full 110: a canvas 640 wide gets
    // five.
    clouds(c, w, h * 0.4, 7, static_cast<int>(w / 110));
    double groundTop = h - num(art, "ground_height", h * 0.4);
    hills(c, w, h, groundTop, t, 11);
    int flowers = integer(art, "flowers", 0);
    // The flowers have a generator of their own, so their number can change without moving a
    // cloud, a hill or a tuft. Raising the number also keeps the earlier flowers where they were.
    Rng petals(29);
    for (int i = 0; i < flowers; ++i) {  // small flowers on the meadow
        double x = petals.range(8, w - 8), y = petals.range(groundTop + 14, h - 8);
        double r = petals.range(3.5, 6);
        const char* cols[] = {"#ffffff", "#ffe46a", "#ff9cc8", "#b8a0ff"};
        Rgba col = Rgba::hex(cols[i % 4]);
        // Five petals, a fifth of a turn apart, go into one path and are filled together. The
        // yellow centre follows so that it lies on top of them.
        for (int k = 0; k < 5; ++k) {
            double a = 2 * M_PI * k / 5;
            c.ellipse(x + r * std::cos(a), y + r * std::sin(a), r * 0.7, r * 0.7);
        }
        c.setColor(col);
        cairo_fill(c.cr());
        c.ellipse(x, y, r * 0.5, r * 0.5);
        c.setColor(Rgba::hex("#ffb020"));
        cairo_fill(c.cr());
    }
    if (flag(art, "path")) {  // a lighter path leading from the generator down the field
        cairo_t* cr = c.cr();
        // The path widens from 16% of the width at the horizon to 60% at the bottom edge, which
        // gives it depth.
        cairo_move_to(cr, w * 0.42, groundTop);
        cairo_line_to(cr, w * 0.58, groundTop);
        cairo_line_to(cr, w * 0.8, h);
        cairo_line_to(cr, w * 0.2, h);
        cairo_close_path(cr);
        c.setColor(Rgba{1, 1, 0.85, 0.25});
        cairo_fill(cr);
    }
});

// The layers are sky, scenery, ground, caption. The scenery stands on groundTop and uses fixed
// positions and sizes, not fractions of the canvas; its rows reach roughly 600 to 720 across, so a
// much wider canvas would stay empty on the right.
Register stageBgStyle("stage_bg", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    int stage = integer(art, "stage");
    StageTheme t = stageTheme(stage);
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(t.skyTop, t.skyBottom, 0, h);
    double groundTop = h - num(art, "ground_height", 60);
    // Scenery by theme, between sky and ground.
    Rng rng(static_cast<uint64_t>(stage) + 100);
    switch (stage) {
        case 0:
            for (int i = 0; i < 4; ++i) {
                double x = 60 + i * 150.0;
                cairo_rectangle(cr, x, groundTop - 70, 90, 70);
                // The grey serves the building and its chimney, but the smoke then changes the
                // source to white, so it has to be set again for each building.
                c.setColor(Rgba::hex("#8a96a4"));
                cairo_fill(cr);
                cairo_rectangle(cr, x + 60, groundTop - 110, 16, 40);
                cairo_fill(cr);
                c.ellipse(x + 70, groundTop - 120, 14, 9);
                c.setColor(Rgba{1, 1, 1, 0.7});
                cairo_fill(cr);
            }
            break;
        case 1:
            for (int i = 0; i < 6; ++i) {
                double x = 40 + i * 110.0;
                cairo_rectangle(cr, x - 5, groundTop - 40, 10, 40);
                c.setColor(Rgba::hex("#7a4a2a"));
                cairo_fill(cr);
                c.ellipse(x, groundTop - 55, 30, 26);
                c.setColor(t.accent);
                cairo_fill(cr);
            }
            break;
        case 2:
            for (int i = 0; i < 5; ++i) {
                cairo_new_path(cr);
                double y = 30 + i * 22.0;
                // Each streak starts within the left 200 and ends between 440 and 640. The two
                // control points lie 20 above and 20 below its line, which bends it into a flat S.
                cairo_move_to(cr, rng.range(0, 200), y);
                cairo_curve_to(cr, 220, y - 20, 420, y + 20, rng.range(440, 640), y);
                c.setColor(Rgba{1, 1, 1, 0.6});
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
            break;
        case 3:
            for (int i = 0; i < 5; ++i) {
                // The same extra 20 is taken from the top and added to the height, so the boxes
                // alternate between 60 and 80 high while all of them stand on groundTop.
                cairo_rectangle(cr, 20 + i * 125.0, groundTop - 60 - (i % 2) * 20, 100, 60 + (i % 2) * 20);
                c.fillPreserveStroke(Rgba::hex("#d8b078"), Rgba::hex("#8a6030"), 2);
            }
            break;
        case 4:
            // The centre lies 20 below the horizon, and the ground painted afterwards hides the
            // feet of the arch.
            rainbow(c, w / 2, groundTop + 20, 230, 14, 0.8);
            break;
        case 5:
            cairo_move_to(cr, 180, groundTop);
            for (int i = 0; i < 7; ++i) {
                double x = 180 + i * 40.0;
                // The battlements come out as 80, 60, 80, 110, 80, 60, 80: a symmetrical wall with
                // the keep in the middle. Seven pieces of 40 starting at 180 end at 460, the x
                // used to close the outline, so the three values must change together.
                double top = groundTop - (i == 3 ? 110 : (i % 2 ? 60 : 80));
                cairo_line_to(cr, x, top);
                cairo_line_to(cr, x + 40, top);
            }
            cairo_line_to(cr, 460, groundTop);
            cairo_close_path(cr);
            c.setColor(Rgba::hex("#1a1024"));
            cairo_fill(cr);
            c.ellipse(560, 40, 22, 22);
            c.setColor(Rgba::hex("#fff0c0"));
            cairo_fill(cr);
            break;
        case 6:
            cairo_move_to(cr, 0, groundTop);
            // Each pass adds one peak and returns to the horizon. The comma joins both calls into
            // the single statement of this loop without braces; without it the second call would
            // run just once, after the loop.
            for (int i = 0; i <= 8; ++i)
                cairo_line_to(cr, i * 80.0 + 40, groundTop - rng.range(40, 90)),
                    cairo_line_to(cr, i * 80.0 + 80, groundTop);
            cairo_close_path(cr);
            c.setColor(Rgba::hex("#7a6a4a"));
            cairo_fill(cr);
            break;
        case 7:
            for (int i = 0; i < 4; ++i) {
                cairo_new_path(cr);
                // The spiral is a chain of short lines: 120 points at 0.12 radians make a little
                // over two turns, while the radius grows from 4 to 51.6. The vertical factor 0.6
                // flattens it. The first point must be a move, so that the chain starts there.
                for (int k = 0; k < 120; ++k) {
                    double a = k * 0.12, r = 4 + k * 0.4;
                    double x = 80 + i * 160 + r * std::cos(a), y = 60 + r * std::sin(a) * 0.6;
                    if (k == 0)
                        cairo_move_to(cr, x, y);
                    else
                        cairo_line_to(cr, x, y);
                }
                c.setColor(t.accent.withAlpha(0.6));
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
            break;
        case 8:
            for (int i = 0; i < 9; ++i) {
                double x = 20 + i * 75.0, fh = rng.range(40, 80);
                cairo_move_to(cr, x - 22, groundTop);
                // Two curves meet at the tip, the first rising from the left foot and the second
                // falling to the right one. A tongue is 44 wide and 40 to 80 high, and the tongues
                // stand 75 apart.
                cairo_curve_to(cr, x - 20, groundTop - fh * 0.6, x, groundTop - fh * 0.7, x, groundTop - fh);
                cairo_curve_to(cr, x + 2, groundTop - fh * 0.7, x + 20, groundTop - fh * 0.6, x + 22,
                               groundTop);
                cairo_close_path(cr);
                c.setColor(Rgba::hex("#ff7a1acc"));
                cairo_fill(cr);
            }
            break;
        // Takes stage 9 and any number without a case. The disc's radius of 44 is just under the
        // star's inner radius of 48, which leaves a narrow rim of the accent colour.
        default:
            star(c, w / 2, 60, 70, 48, 16);
            c.setColor(t.accent);
            cairo_fill(cr);
            c.ellipse(w / 2, 60, 44, 44);
            c.fillPreserveStroke(Rgba::hex("#000000"), Rgba::hex("#ff4a1a"), 3);
            break;
    }
    // The ground is painted after the scenery so that it covers whatever reaches below the
    // horizon.
    cairo_rectangle(cr, 0, groundTop, w, h - groundTop);
    c.fillVertical(t.ground.lighter(0.1), t.ground.darker(0.2), groundTop, h);
    std::string name = str(art, "caption");
    if (!name.empty())
        c.text(name, w / 2, 20,
               {.size = 24,
                .color = Rgba::hex("#ffffff"),
                .outline = 3,
                .outlineColor = t.ground.darker(0.6),
                .maxWidth = 300});
});

Register stageLockedStyle("stage_locked", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(Rgba::hex("#5a5a66"), Rgba::hex("#34343e"), 0, h);
    // stone blocks
    c.setColor(Rgba{0, 0, 0, 0.25});
    cairo_set_line_width(cr, 2);
    // All the joints are collected in one path and stroked once, so the translucent lines do not
    // get darker where they meet.
    for (double y = 30; y < h; y += 30) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
        // The start shifts from row to row so that the upright joints do not line up: y = 30, 60,
        // 90 and 120 give 51, 22, 73 and 44. The strip below the last horizontal line gets no
        // uprights.
        for (double x = std::fmod(y * 1.7, 80); x < w; x += 80) {
            cairo_move_to(cr, x, y - 30);
            cairo_line_to(cr, x, y);
        }
    }
    cairo_stroke(cr);
    // chains crossing
    for (int s : {-1, 1}) {
        // Eighteen links run from t = 0 to exactly 1, hence the division by 17. The sign s mirrors
        // the second chain, and both pass through the middle of the canvas at t = 0.5.
        for (int i = 0; i < 18; ++i) {
            double t = i / 17.0;
            double x = w / 2 + s * (t - 0.5) * w * 0.9, y = h * 0.1 + t * h * 0.8;
            c.ellipse(x, y, 14, 8);
            c.setColor(Rgba::hex("#b0b0bc"));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    }
    // The padlock is painted after the chains because it sits on the point where they cross.
    padlock(c, w / 2 - 36, h / 2 - 48, 72, Rgba::hex("#ffc83a"));
    c.text(str(art, "caption", "未開放"), w / 2, h - 26,
           {.size = 24, .color = Rgba::hex("#ffffff"), .outline = 3, .outlineColor = Rgba::hex("#1a1a20")});
});

Register plankStyle("plank", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    Rgba wood = color(art, "color", "#a0683a");
    c.fillVertical(wood.lighter(0.2), wood.darker(0.25), 0, h);
    c.setColor(wood.darker(0.45));
    cairo_set_line_width(cr, 1.5);
    for (double x = 0; x < w; x += 80) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
    }
    cairo_stroke(cr);
    // The nails sit halfway between the seams, at 40, 120, 200 and so on. They reuse the seam
    // colour, since a stroke leaves the source as it was.
    for (double x = 40; x < w; x += 80) {
        c.ellipse(x, h / 2, 2, 2);
        cairo_fill(cr);
    }
});

// A translucent wash: the fever filter and the photo backdrop.
Register washStyle("wash", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    // Both default colours carry an alpha and nothing opaque is painted beneath them, so whatever
    // the picture is laid over shows through. Colours passed in need an alpha of their own to keep
    // this.
    c.fillVertical(color(art, "top", "#ff6ab060"), color(art, "bottom", "#ffd24a30"), 0, h);
    Rng rng(static_cast<uint64_t>(integer(art, "seed", 3)));
    int sparkles = integer(art, "sparkles", 0);
    for (int i = 0; i < sparkles; ++i) {
        // Four values are taken for each sparkle, in the order x, y, size and, further down,
        // opacity. Changing the order or adding a draw rearranges the pattern of every seed.
        double x = rng.range(0, w), y = rng.range(0, h), s = rng.range(5, 14);
        star(c, x, y, s, s * 0.3, 4);
        c.setColor(Rgba{1, 1, 1, rng.range(0.3, 0.7)});
        cairo_fill(cr);
    }
    std::string caption = str(art, "caption");
    if (!caption.empty())
        c.text(caption, w / 2, num(art, "captionY", 40),
               {.size = 40,
                .color = Rgba::hex("#ffffff"),
                .outline = 4,
                .outlineColor = Rgba::hex("#e0306a"),
                .maxWidth = w - 40});
});

// A photo: the scene of a stage with its heroes, in a white frame, in three formats.
Register photoStyle("photo", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    int index = integer(art, "index");
    std::string format = str(art, "format", "photo");
    // The caption is read before the format is looked at because reading marks the key as used. A
    // thumbnail does not show it, yet can be given the same parameters without being refused.
    std::string caption = str(art, "caption");
    double border = format == "thumb" ? 8 : 18;
    // The viewer lays its two buttons over the lower border of a photo, so that border is deep.
    double bottomBorder = format == "thumb" ? 8 : (format == "portrait" ? 90 : 100);
    c.roundRect(2, 2, w - 4, h - 4, format == "thumb" ? 14 : 6);
    c.fillPreserveStroke(Rgba::hex("#fffdf6"), Rgba::hex("#c8b89a"), 3);
    double ix = border, iy = border, iw = w - 2 * border, ih = h - border - bottomBorder;
    // The clip lasts until the matching restore. Without that pair, the caption and the badge on
    // the border would be cut off.
    cairo_save(cr);
    cairo_rectangle(cr, ix, iy, iw, ih);
    cairo_clip(cr);
    int theme = index <= 9 ? index : (index == 10 ? 4 : 0);
    StageTheme t = stageTheme(theme);
    // Clipping uses up the path, so the same rectangle has to be laid down again before the sky
    // can be filled.
    cairo_rectangle(cr, ix, iy, iw, ih);
    c.fillVertical(t.skyTop, t.skyBottom, iy, iy + ih);
    double groundTop = iy + ih * 0.68;
    cairo_rectangle(cr, ix, groundTop, iw, ih - (groundTop - iy));
    c.fillVertical(t.ground.lighter(0.1), t.ground.darker(0.2), groundTop, iy + ih);
    Rng rng(static_cast<uint64_t>(index) * 31 + 5);
    if (index <= 9) {
        double s = std::min(iw, ih) * 0.42;
        stageIcon(c, ix + iw * 0.5 - s / 2, iy + ih * 0.1, s, index);
        int n = format == "thumb" ? 3 : 5;
        for (int i = 0; i < n; ++i) {
            // The size depends on the shorter side of the opening. The loop stands n heroes in
            // equal columns, every second one raised by 15% of its size and smiling. The middle
            // one is the rare hero index + 1, held at 10: index 3 shows hero 4, index 9 shows hero
            // 10.
            double size = std::min(iw, ih) * (format == "thumb" ? 0.3 : 0.22);
            creature(c, ix + iw * (i + 0.5) / n, iy + ih * 0.92 - (i % 2) * size * 0.15, size,
                     i == n / 2 ? std::min(index + 1, 10) : 0, Pose{.mood = i % 2});
        }
    } else if (index == 10) {
        // The icons form two rows of five, with st % 5 as the column and st / 5, an integer
        // division, as the row. Each is centred in its column: an opening 560 wide has columns of
        // 112 and icons of 100, so 6 is left on either side and the second row starts 105 lower.
        for (int st = 0; st < 10; ++st) {
            double s = iw / 5.6;
            stageIcon(c, ix + (st % 5) * iw / 5 + (iw / 5 - s) / 2, iy + 10 + (st / 5) * s * 1.05, s, st);
        }
        for (int i = 0; i < 7; ++i)
            creature(c, ix + iw * (i + 0.5) / 7, iy + ih * 0.95, iw / 6.5, 0, Pose{.mood = 1});
    } else {
        rainbow(c, ix + iw / 2, iy + ih * 0.7, iw * 0.46, iw * 0.035, 0.8);
        for (int v = 0; v <= 10; ++v) {
            // Heroes 0 to 4 form the back row and 5 to 10 the front row, so the rows hold five and
            // six. Hero 7 has col 2 and stands at 2.5 / 6 of the width. Going up in v paints the
            // back row first, and the front row may overlap it.
            int row = v < 5 ? 0 : 1;
            int col = row == 0 ? v : v - 5;
            int perRow = row == 0 ? 5 : 6;
            double size = iw / 6.2;
            creature(c, ix + iw * (col + 0.5) / perRow, iy + ih * (row == 0 ? 0.66 : 0.95), size, v,
                     Pose{.mood = 1});
        }
    }
    // Ends the clip to the opening, since what follows is drawn on the border.
    cairo_restore(cr);
    if (format != "thumb") {
        c.text(
            caption, w / 2, h - bottomBorder / 2,
            {.size = format == "portrait" ? 36.0 : 28.0, .color = Rgba::hex("#5a4030"), .maxWidth = w - 40});
    } else {
        c.roundRect(w - 38, h - 30, 30, 22, 8);
        c.setColor(Rgba{0, 0, 0, 0.45});
        cairo_fill(cr);
        c.text(std::to_string(index + 1), w - 23, h - 19, {.size = 16, .color = Rgba::hex("#ffffff")});
    }
});

Register titleStyle("title", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(Rgba::hex("#ffb8d8"), Rgba::hex("#bfe8ff"), 0, h);
    // rays from the logo
    cairo_save(cr);
    cairo_translate(cr, w / 2, h * 0.3);
    for (int i = 0; i < 16; ++i) {
        // The turns add up, one sixteenth of a circle each, until the rays go all the way round.
        // Points are transformed as they are added, so later turns do not move earlier rays, and a
        // single fill can paint them all with even opacity.
        cairo_rotate(cr, M_PI / 8);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, -60, -h);
        cairo_line_to(cr, 60, -h);
        cairo_close_path(cr);
    }
    c.setColor(Rgba{1, 1, 1, 0.18});
    cairo_fill(cr);
    cairo_restore(cr);
    clouds(c, w, h * 0.5, 21, 6);
    StageTheme t = stageTheme(1);
    // The rainbow's centre and the horizon of the hills share 0.62 h, so the arch stands on the
    // skyline. Move them together. The hills must come second to cover the lower half of its line
    // ends.
    rainbow(c, w / 2, h * 0.62, 300, 16, 0.5);
    hills(c, w, h, h * 0.62, t, 3);
    // the crowd, three rows from the back
    Rng rng(77);
    // The far row is drawn first so that nearer heroes cover it. Row 2 has five heroes of size 76,
    // and row 0, in front, has seven of size 112.
    for (int row = 2; row >= 0; --row) {
        int count = 7 - row;
        double size = 112 - row * 18.0;
        for (int i = 0; i < count; ++i) {
            double x = w * (i + 0.5) / count + rng.range(-10, 10);
            double y = h - 16 - row * 62.0;
            // Stepping by 5 modulo 11 does not repeat a hero within eleven steps, so no row shows
            // the same one twice. The front row comes out as 1, 6, 0, 5, 10, 4, 9.
            int v = (i * 5 + row * 3 + 1) % 11;
            creature(c, x, y, size, v, Pose{.mood = (i + row) % 2});
        }
    }
    creature(c, w / 2, h * 0.6, 220, 0, Pose{.mood = 1});
    c.text(str(art, "caption", "ぽむた"), w / 2, h * 0.17,
           {.size = 150, .color = Rgba::hex("#ffffff"), .outline = 10, .outlineColor = Rgba::hex("#e0507a")});
    c.text(str(art, "subtitle", "(・ω・)ぽむぽむ"), w / 2, h * 0.28,
           {.size = 48, .color = Rgba::hex("#6a3a8a"), .outline = 5, .outlineColor = Rgba::hex("#ffffff")});
    // The corner radius is half the height of 76, which makes the ends fully round. The box is
    // centred on 0.69 h, the height given to the hint, so the two must move together.
    c.roundRect(w / 2 - 220, h * 0.69 - 38, 440, 76, 38);
    c.setColor(Rgba{1, 1, 1, 0.9});
    cairo_fill(cr);
    c.text(str(art, "hint", "タップしてスタート"), w / 2, h * 0.69,
           {.size = 40, .color = Rgba::hex("#e0507a")});
});

Register logoStyle("logo_banner", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(Rgba::hex("#fff0f6"), Rgba::hex("#ffd0e4"), 0, h);
    cairo_rectangle(cr, 0, 0, w, 4);
    c.setColor(Rgba::hex("#e0507a"));
    cairo_fill(cr);
    creature(c, 70, h - 8, h * 0.8, 0, Pose{.mood = 1});
    // The negative look turns the eyes of the right-hand hero towards the title. Both heroes stand
    // a fixed 70 from the sides while their size follows the height, so the banner has to be wide
    // for its height.
    creature(c, w - 70, h - 8, h * 0.8, 2, Pose{.look = -0.7});
    c.text(
        str(art, "caption", "ぽむた"), w / 2, h * 0.42,
        {.size = h * 0.5, .color = Rgba::hex("#ffffff"), .outline = 4, .outlineColor = Rgba::hex("#e0507a")});
    c.text(str(art, "subtitle"), w / 2, h * 0.82, {.size = h * 0.2, .color = Rgba::hex("#8a4a6a")});
});

// One frame of the all-green effect: a green ring bursts, then the words bounce in and fade.
Register allGreenStyle("all_green", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    int k = integer(art, "frame"), n = integer(art, "frames", 40);
    std::string caption = str(art, "caption", "撃退成功！"), subtitle = str(art, "subtitle", "ALL GREEN");
    // Frames count from 1, so t runs from 0 on the first to 1 on the last. The max keeps an
    // animation of a single frame from dividing by zero. Every movement below depends on t, so
    // another number of frames changes the smoothness and not the sequence.
    double t = (k - 1.0) / std::max(1, n - 1);
    // Full strength holds until t = 0.8 and then falls in a straight line: 0.575 at t = 0.9 and
    // 0.15 at the end.
    double fade = t > 0.8 ? 0.15 + 0.85 * (1 - t) / 0.2 : 1.0;  // the last frame still shows a trace
    // The ring reaches its full size in the first quarter and then stays there. Over the same time
    // its line thins from 13 to 3 and its opacity, before fading, drops from 0.85 to 0.34.
    double ring = std::min(1.0, t / 0.25);
    c.ellipse(w / 2, h / 2, w * 0.46 * ring + 4, h * 0.46 * ring + 4);
    c.setColor(Rgba::hex("#3ae07a").withAlpha(0.85 * fade * (1 - ring * 0.6)));
    cairo_set_line_width(cr, 10 * (1 - ring) + 3);
    cairo_stroke(cr);
    if (t > 0.1) {
        // Seeding with the frame number gives the stars new rotations in each frame, while drawing
        // the same frame again gives the same picture.
        Rng rng(static_cast<uint64_t>(k));
        int count = 14;
        for (int i = 0; i < count; ++i) {
            double a = 2 * M_PI * i / count + t * 2;
            // The circle of stars widens from 0.18 w at t = 0.1 to 0.44 w at t = 0.6. The size
            // below swings between 2 and 14, so it stays positive, and adding i puts the stars out
            // of step with each other.
            double r = w * (0.18 + 0.26 * std::min(1.0, (t - 0.1) / 0.5));
            double s = 8 + 6 * std::sin(t * 20 + i);
            star(c, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), s, s * 0.35, 4, rng.range(0, 1));
            c.setColor((i % 2 ? Rgba::hex("#ffffff") : Rgba::hex("#b8ff6a")).withAlpha(fade));
            cairo_fill(cr);
        }
    }
    if (t > 0.05) {  // a green glow behind everything
        cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w * 0.48);
        double ga = 0.55 * fade * std::min(1.0, (t - 0.05) / 0.15);
        cairo_pattern_add_color_stop_rgba(glow, 0, 0.55, 1, 0.45, ga);
        cairo_pattern_add_color_stop_rgba(glow, 1, 0.2, 0.9, 0.4, 0);
        // DEST_OVER paints beneath what is already on the canvas, which puts the glow behind the
        // ring and the stars although it is drawn after them.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OVER);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        // The usual operator must come back before the words are drawn, or they would end up
        // underneath the picture.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pattern_destroy(glow);
    }
    if (t > 0.18) {
        double pop = std::min(1.0, (t - 0.18) / 0.12);
        // The words grow from 0.3 towards 1.2, overshooting, and then settle at 1.0 with a wobble
        // that dies out as t nears 1. Measuring the sine from t = 0.3, where the growth ends,
        // starts the wobble at zero. With 40 frames the words first appear in frame 9, where t = 8
        // / 39 = 0.205 and the scale is about 0.49.
        double scale = pop < 1 ? 0.3 + 0.9 * pop : 1.0 + 0.05 * std::sin((t - 0.3) * 25) * (1 - t);
        cairo_save(cr);
        // The text is drawn into a group at full opacity and faded as one image. Fading each part
        // by itself would let the outline show through the letters.
        cairo_push_group(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, scale, scale);
        c.text(caption, 0, -h * 0.06,
               {.size = w * 0.17,
                .color = Rgba::hex("#ffffff"),
                .outline = 6,
                .outlineColor = Rgba::hex("#1a9a4a")});
        c.text(subtitle, 0, h * 0.1,
               {.size = w * 0.08,
                .color = Rgba::hex("#d8ff6a"),
                .outline = 3,
                .outlineColor = Rgba::hex("#1a7a3a")});
        // Popping the group also undoes the translation and scaling made inside it, so the
        // finished image is painted in place and is not scaled twice.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, fade);
        cairo_restore(cr);
    }
});

// One frame of a stage opening: the locked doors part, light pours out, the word pops.
Register stageOpenStyle("stage_open", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    int k = integer(art, "frame"), n = integer(art, "frames", 16);
    std::string caption = str(art, "caption", "オープン！");
    double t = (k - 1.0) / std::max(1, n - 1);
    double fade = t > 0.75 ? 0.15 + 0.85 * (1 - t) / 0.25 : 1.0;
    // The doors are fully open at half time, which leaves the rest for the word and the fade.
    double open = std::min(1.0, t / 0.5);
    // light behind the doors
    cairo_rectangle(cr, 0, 0, w, h);
    // The light is at full strength once the doors are two thirds open, before they are gone.
    c.setColor(Rgba::hex("#fff6c0").withAlpha(std::min(1.0, open * 1.5) * fade));
    cairo_fill(cr);
    // the two doors slide out
    double half = w / 2 * (1 - open);
    for (int s : {-1, 1}) {
        // Each door keeps its outer edge on the side of the canvas and loses width from the
        // middle. Because the shading runs from top to bottom, this looks the same as sliding out.
        // At w = 300 and open = 0.5 each door is 75 wide.
        double x = s < 0 ? 0 : w - half;
        cairo_rectangle(cr, x, 0, half, h);
        cairo_pattern_t* door = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgba(door, 0, 0.35, 0.35, 0.4, fade);
        cairo_pattern_add_color_stop_rgba(door, 1, 0.2, 0.2, 0.24, fade);
        cairo_set_source(cr, door);
        cairo_fill(cr);
        cairo_pattern_destroy(door);
        // The edge is 2 wide and lies inside the door, so it is dropped once the door is no wider
        // than that.
        if (half > 2) {  // the bright edge where the light comes through
            double edgeX = s < 0 ? half - 2 : w - half;
            cairo_rectangle(cr, edgeX, 0, 2, h);
            c.setColor(Rgba::hex("#fff6c0").withAlpha(fade));
            cairo_fill(cr);
        }
    }
    if (open < 0.3) {  // the padlock shakes, then springs off
        // The shake depends on the frame number and not on t, so it jumps about from one frame to
        // the next. Meanwhile the lock rises by up to 18 and fades. With 16 frames it appears in
        // frames 1 to 3, its opacity falling from 1 to 0.6 and 0.2; the limit of 0.3 on open keeps
        // that value positive.
        double shake = std::sin(k * 2.5) * 4;
        padlock(c, w / 2 - 22 + shake, h / 2 - 26 - open * 60, 44,
                Rgba::hex("#ffc83a").withAlpha(1 - open * 3));
    }
    if (t > 0.3) {
        double pop = std::min(1.0, (t - 0.3) / 0.15);
        cairo_save(cr);
        // As in the all-green frames, the group lets outline and letters fade as one image.
        cairo_push_group(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, 0.4 + 0.6 * pop, 0.4 + 0.6 * pop);
        c.text(caption, 0, 0,
               {.size = h * 0.42,
                .color = Rgba::hex("#ff7a1a"),
                .outline = 3,
                .outlineColor = Rgba::hex("#ffffff")});
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, fade);
        cairo_restore(cr);
        // The sparkles come after the restore, so they are placed in canvas coordinates and do not
        // grow with the word. The seed moves them in each frame.
        Rng rng(static_cast<uint64_t>(k) + 40);
        for (int i = 0; i < 10; ++i) {
            star(c, rng.range(10, w - 10), rng.range(6, h - 6), 5, 1.8, 4);
            c.setColor(Rgba::hex("#ffd24a").withAlpha(fade));
            cairo_fill(cr);
        }
    }
});

// The picture passed to a social post: logo, crowd and a line.
Register shareStyle("share_card", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    cairo_rectangle(cr, 0, 0, w, h);
    c.fillVertical(Rgba::hex("#ffc8e0"), Rgba::hex("#c8ecff"), 0, h);
    rainbow(c, w / 2, h * 0.75, w * 0.45, 14, 0.6);
    // The ordinary hero stands in the middle, and the others are numbers 1, 3, 7 and 9.
    for (int i = 0; i < 5; ++i)
        creature(c, w * (i + 0.5) / 5, h * 0.92, w / 5.5, i == 2 ? 0 : i * 2 + 1, Pose{.mood = 1});
    c.text(
        str(art, "caption", "ぽむた"), w / 2, h * 0.2,
        {.size = w * 0.2, .color = Rgba::hex("#ffffff"), .outline = 8, .outlineColor = Rgba::hex("#e0507a")});
    c.text(str(art, "subtitle"), w / 2, h * 0.38,
           {.size = w * 0.06,
            .color = Rgba::hex("#6a3a8a"),
            .outline = 3,
            .outlineColor = Rgba::hex("#ffffff"),
            .maxWidth = w - 40});
});

}  // namespace
}  // namespace assetgen::kit
