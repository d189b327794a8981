// The heroes and the enemies, and the styles that show them.
#include "ArtKit.h"

#include <algorithm>
#include <cmath>

namespace assetgen::kit {
namespace {

// Paints the heroes and enemies as stacked cairo shapes and registers the picture styles built on
// them. A style reads its JSON block, works out a size, a baseline and a Pose, then calls
// creature() or enemy(); "surprised" and "hit_burst" draw their shapes directly. Both painters
// pick colours by number and work from back to front, so the order of the blocks decides what
// covers what. The same variant or type number is compared again in the shape and face code, so a
// new look may need branches there as well as a colour case. The steps share one cairo context,
// where path, source, line width, dash and clip carry over until something replaces them.
struct Look {
    Rgba body, outline, cheek;
};

// Any number without a case, 0 included, gets the ordinary hero's colours. Such a number matches
// none of the variant tests further down either, so it draws the plain hero throughout.
Look heroLook(int v) {
    switch (v) {
        case 1:
            return {Rgba::hex("#b9c3cc"), Rgba::hex("#46505a"), Rgba::hex("#ff9c9c")};  // cyborg
        case 2:
            return {Rgba::hex("#ffd2e4"), Rgba::hex("#8a4a62"), Rgba::hex("#ff8fb5")};  // ears
        case 3:
            return {Rgba::hex("#dff3ff"), Rgba::hex("#5b8db0"), Rgba::hex("#ffb0c8")};  // fluffy
        case 4:
            return {Rgba::hex("#e9cf62"), Rgba::hex("#7a5c10"), Rgba::hex("#ffb070")};  // metal
        case 5:
            return {Rgba::hex("#ffffff"), Rgba::hex("#5a4a8a"), Rgba::hex("#ff9cc0")};  // rainbow
        case 6:
            return {Rgba::hex("#34343e"), Rgba::hex("#101014"), Rgba::hex("#9a4a6a")};  // black
        case 7:
            return {Rgba::hex("#eef6ff80"), Rgba::hex("#6a7ad0"), Rgba::hex("#b0b8ff")};  // concept
        case 8:
            return {Rgba::hex("#cdb6f2"), Rgba::hex("#55388a"), Rgba::hex("#ff9ccc")};  // warped
        case 9:
            return {Rgba::hex("#ffae5c"), Rgba::hex("#8a4a10"), Rgba::hex("#ff6a6a")};  // knock-off
        case 10:
            return {Rgba::hex("#2a1a22"), Rgba::hex("#0a0406"), Rgba::hex("#c03030")};  // black sun
        default:
            return {Rgba::hex("#fff4dc"), Rgba::hex("#6b4a2e"), Rgba::hex("#ffaaa0")};  // the hero
    }
}

// The body outline: an ellipse, or a wavy blob for the warped hero, or a cloud for the fluffy one.
void bodyPath(Canvas& c, double cx, double cy, double rx, double ry, int variant) {
    // Only builds the path; filling, clipping and stroking are left to the caller. It does not
    // clear the path first, so a leftover path would become part of the body.
    cairo_t* cr = c.cr();
    if (variant == 8 || variant == 3) {
        int steps = 96;
        // Runs to i == steps, so the last point falls back on the first (a = 2π) before the path
        // is closed. The radius is scaled by wobble: for variant 8 it stays within 0.86 to 1.14 of
        // the ellipse, while for variant 3 the absolute sine makes twelve outward bumps of up to 5
        // %.
        for (int i = 0; i <= steps; ++i) {
            double a = 2 * M_PI * i / steps;
            double wobble = variant == 8 ? 1 + 0.09 * std::sin(3 * a + 0.7) + 0.05 * std::sin(5 * a)
                                         : 1 + 0.05 * std::fabs(std::sin(6 * a));
            double x = cx + rx * wobble * std::cos(a), y = cy + ry * wobble * std::sin(a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
    } else {
        c.ellipse(cx, cy, rx, ry);
    }
}

// Draws eyes and mouth around the body centre, with every measure a fraction of size. Mood 1 swaps
// the eyes for arcs and keeps the ω mouth, mood 2 enlarges the eyes and opens the mouth, and other
// values give the normal face. Ink is a default: variants 6 and 10 override it for eyes and mouth,
// since their bodies are dark.
void face(Canvas& c, double cx, double cy, double size, const Rgba& ink, const Pose& pose, int variant) {
    cairo_t* cr = c.cr();
    double ex = size * 0.14, ey = cy - size * 0.03, er = size * 0.048;
    // Looking sideways slides eyes and mouth together rather than moving pupils. With size 100 and
    // look 0.6 the shift is 2.1 units.
    double lx = pose.look * size * 0.035;
    Rgba eye = ink;
    if (variant == 6)
        eye = Rgba::hex("#ffffff");
    if (variant == 10)
        eye = Rgba::hex("#ff4030");
    // Left and right are as seen on the canvas: the left eye is the one at cx - ex. The uneven
    // size and height apply to the open eyes; the happy arcs ignore them.
    double leftR = er, rightR = er, leftDy = 0;
    if (variant == 9) {
        leftR = er * 1.45;
        leftDy = -size * 0.03;
    }  // the knock-off's uneven eyes
    if (pose.mood == 1) {
        // happy: closed arcs
        c.setColor(eye);
        cairo_set_line_width(cr, size * 0.03);
        for (int s : {-1, 1}) {
            // cairo_arc adds a line from the current point to the start of the arc if there is
            // one, so the path is cleared first.
            cairo_new_path(cr);
            // Cairo's y axis points down, so going from 1.1π to 1.9π passes over the top and gives
            // an arched, smiling eye.
            cairo_arc(cr, cx + s * ex + lx, ey + er * 0.6, er * 1.1, M_PI * 1.1, M_PI * 1.9);
            cairo_stroke(cr);
        }
    } else {
        double grow = pose.mood == 2 ? 1.35 : 1.0;
        c.ellipse(cx - ex + lx, ey + leftDy, leftR * grow, leftR * grow * 1.15);
        c.ellipse(cx + ex + lx, ey, rightR * grow, rightR * grow * 1.15);
        c.setColor(eye);
        cairo_fill(cr);
        if (variant != 10) {
            // The highlights sit up and to the left in both eyes, matching the light on the body.
            // They use the ungrown er, so surprised eyes get bigger without bigger highlights.
            c.ellipse(cx - ex + lx - er * 0.3, ey + leftDy - er * 0.4, er * 0.35, er * 0.35);
            c.ellipse(cx + ex + lx - er * 0.3, ey - er * 0.4, er * 0.35, er * 0.35);
            c.setColor(variant == 6 ? Rgba::hex("#34343e") : Rgba::hex("#ffffff"));
            cairo_fill(cr);
        }
    }
    // The ω mouth.
    double my = cy + size * 0.07, mr = size * 0.042;
    c.setColor(variant == 6 ? Rgba::hex("#ffffff") : (variant == 10 ? Rgba::hex("#ff6040") : ink));
    cairo_set_line_width(cr, size * 0.026);
    // Surprised: one small outlined oval replaces the ω, hence the early return.
    if (pose.mood == 2) {
        c.ellipse(cx + lx, my + mr * 0.5, mr * 0.8, mr);
        cairo_stroke(cr);
        return;
    }
    for (int s : {-1, 1}) {
        cairo_new_path(cr);
        // Going backwards from π to 0 passes through π/2, which is downward here, so this is the
        // lower half of a circle. The two halves are centred mr to either side and meet in the
        // middle, forming the ω.
        cairo_arc_negative(cr, cx + lx + s * mr, my, mr, M_PI, 0);
        cairo_stroke(cr);
    }
}

}  // namespace

// Draws a hero standing on the line y = bottom, centred on cx. Layers go down in this order:
// corona or aura, ears, feet, body, outline, body features, cheeks, face, visor. Source colour and
// line width are left changed for the caller.
void creature(Canvas& c, double cx, double bottom, double size, int variant, const Pose& pose) {
    cairo_t* cr = c.cr();
    Look look = heroLook(variant);
    // Squash changes the height alone, and cy is derived from ry, so the body's lower edge stays
    // put. With size 100, bottom 100, squash 1 and bob 0, ry is 35 and cy is 56: the body spans 21
    // to 91 and the feet are centred on 94.
    double rx = size * 0.43, ry = size * 0.35 * pose.squash;
    double feetY = bottom - size * 0.06;
    double cy = bottom - size * 0.09 - ry - pose.bob;
    // Lean and bob move the body and what is attached to it. The feet keep using cx and feetY, so
    // they stay planted while the body sways.
    double bodyCx = cx + pose.lean;
    // Below a size of about 43 the outline stops shrinking and stays 1.5 wide, so small pictures
    // keep a visible edge.
    double lw = std::max(1.5, size * 0.035);

    // Behind the body: the black sun's corona, the concept's aura.
    if (variant == 10) {
        cairo_save(cr);
        // Even the notches of the star lie at 1.05 rx, just outside the body, so the corona shows
        // all the way round once the body is painted over it.
        star(c, bodyCx, cy, rx * 1.42, rx * 1.05, 14, 0.1);
        c.fillPreserveStroke(Rgba::hex("#ff8a1e"), Rgba::hex("#7a2a00"), lw * 0.8);
        cairo_restore(cr);
    }
    if (variant == 7) {
        cairo_pattern_t* p = cairo_pattern_create_radial(bodyCx, cy, rx * 0.4, bodyCx, cy, rx * 1.35);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.6, 0.7, 1, 0.55);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.7, 1, 0);
        c.ellipse(bodyCx, cy, rx * 1.35, ry * 1.35);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to a source pattern, so this releases just the one
        // made here. Each gradient created in these functions needs such a call, or it leaks.
        cairo_pattern_destroy(p);
    }
    // Ears (behind the body).
    if (variant == 2) {
        // s mirrors the ear: x offsets are multiplied by it and y offsets are not. The pink inner
        // triangle is placed from the same ex, ey, so moving the ear moves both.
        for (int s : {-1, 1}) {
            double ex = bodyCx + s * rx * 0.55, ey = cy - ry * 0.72;
            cairo_new_path(cr);
            cairo_move_to(cr, ex - s * rx * 0.32, ey + ry * 0.2);
            cairo_line_to(cr, ex + s * rx * 0.12, ey - ry * 0.62);
            cairo_line_to(cr, ex + s * rx * 0.36, ey + ry * 0.12);
            cairo_close_path(cr);
            c.fillPreserveStroke(look.body, look.outline, lw);
            cairo_new_path(cr);
            cairo_move_to(cr, ex - s * rx * 0.16, ey + ry * 0.08);
            cairo_line_to(cr, ex + s * rx * 0.1, ey - ry * 0.38);
            cairo_line_to(cr, ex + s * rx * 0.24, ey + ry * 0.05);
            cairo_close_path(cr);
            c.setColor(Rgba::hex("#ff9cc0"));
            cairo_fill(cr);
        }
    }
    // Feet.
    for (int s : {-1, 1}) {
        // Value 1 lifts the foot on the left of the canvas, 2 the one on the right, and anything
        // else leaves both down.
        double lift = (pose.feet == 1 && s < 0) || (pose.feet == 2 && s > 0) ? size * 0.035 : 0;
        c.ellipse(cx + s * size * 0.17, feetY - lift, size * 0.115, size * 0.055);
        // The see-through concept body would give faint feet, so their alpha is raised to at least
        // 0.8.
        c.fillPreserveStroke(look.body.darker(0.08).withAlpha(std::max(0.8, look.body.a)), look.outline, lw);
    }
    // Body with a soft light from the upper left.
    bodyPath(c, bodyCx, cy, rx, ry, variant);
    // Keeps a copy of the outline because both branches below use up the current path, by clipping
    // or by filling. The copy is stroked after the fill, so the line lies on top, and must be
    // freed with cairo_path_destroy.
    cairo_path_t* body = cairo_copy_path(cr);
    if (variant == 5) {
        const char* bands[] = {"#ff6b6b", "#ffb34d", "#ffe45c", "#7bd66b", "#5cc2ff", "#8a7bff"};
        cairo_save(cr);
        cairo_clip(cr);
        for (int i = 0; i < 6; ++i) {
            // Bands are one unit taller than a sixth of the body, so neighbours overlap and no
            // seam shows; the clip trims the excess at the bottom. With ry 42 a band is 15 high
            // and the next starts after 14. The rectangles span exactly 2 rx by 2 ry, which
            // suffices because variant 5 has the plain ellipse and not a wavy outline.
            cairo_rectangle(cr, bodyCx - rx, cy - ry + i * (2 * ry / 6), 2 * rx, 2 * ry / 6 + 1);
            c.setColor(Rgba::hex(bands[i]));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    } else {
        cairo_pattern_t* p =
            cairo_pattern_create_radial(bodyCx - rx * 0.35, cy - ry * 0.45, rx * 0.1, bodyCx, cy, rx * 1.1);
        // Stronger contrast between light and shade is what makes variant 4 look like metal. The
        // stops below carry the body's own alpha, so the concept hero stays see-through.
        Rgba hi = look.body.lighter(variant == 4 ? 0.7 : 0.45),
             lo = look.body.darker(variant == 4 ? 0.25 : 0.06);
        cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, hi.a);
        cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, lo.a);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        // The fill above kept the path. Without clearing it, appending the copy would put the
        // outline in twice.
        cairo_new_path(cr);
    }
    cairo_append_path(cr, body);
    c.setColor(look.outline);
    cairo_set_line_width(cr, lw);
    if (variant == 7) {
        double dash[] = {size * 0.06, size * 0.04};
        cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
    // Dashes belong to the context, not to one stroke. Left on, they would break up the mouth and
    // whatever is stroked later.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_path_destroy(body);

    // Features on the body.
    if (variant == 1) {  // cyborg: a metal plate with bolts and an antenna
        c.roundRect(bodyCx + rx * 0.05, cy - ry * 0.55, rx * 0.7, ry * 0.6, size * 0.04);
        c.fillPreserveStroke(Rgba::hex("#8e99a4"), look.outline, lw * 0.7);
        for (double bx : {0.18, 0.6}) {
            c.ellipse(bodyCx + rx * bx, cy - ry * 0.44, size * 0.018, size * 0.018);
            c.setColor(Rgba::hex("#46505a"));
            cairo_fill(cr);
        }
        // The antenna's bulb is centred 1.45 ry above the body centre. At size 100 and a neutral
        // pose its top is about 98 above the baseline, so there is little room to make it taller.
        cairo_new_path(cr);
        cairo_move_to(cr, bodyCx - rx * 0.2, cy - ry * 0.95);
        cairo_line_to(cr, bodyCx - rx * 0.35, cy - ry * 1.4);
        c.setColor(look.outline);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
        c.ellipse(bodyCx - rx * 0.35, cy - ry * 1.45, size * 0.035, size * 0.035);
        c.setColor(Rgba::hex("#ff3a3a"));
        cairo_fill(cr);
    }
    if (variant == 4) {  // metal: sparkles
        c.setColor(Rgba::hex("#ffffff"));
        star(c, bodyCx - rx * 0.5, cy - ry * 0.45, size * 0.08, size * 0.02, 4);
        cairo_fill(cr);
        star(c, bodyCx + rx * 0.62, cy + ry * 0.1, size * 0.05, size * 0.013, 4);
        cairo_fill(cr);
    }
    if (variant == 9) {  // knock-off: a crooked tuft
        cairo_new_path(cr);
        cairo_move_to(cr, bodyCx + rx * 0.1, cy - ry * 0.98);
        cairo_curve_to(cr, bodyCx + rx * 0.3, cy - ry * 1.5, bodyCx + rx * 0.6, cy - ry * 1.2,
                       bodyCx + rx * 0.45, cy - ry * 1.05);
        c.setColor(look.outline);
        cairo_set_line_width(cr, lw);
        cairo_stroke(cr);
    }
    // Cheeks.
    if (variant != 7) {
        // Painted before the face, so eyes and mouth stay on top. The cheeks follow pose.look a
        // little less than the eyes do (0.03 against 0.035 of size).
        for (int s : {-1, 1}) {
            c.ellipse(bodyCx + s * size * 0.25 + pose.look * size * 0.03, cy + size * 0.05, size * 0.06,
                      size * 0.035);
            c.setColor(look.cheek.withAlpha(0.65));
            cairo_fill(cr);
        }
    }
    Rgba ink = variant == 7 ? Rgba::hex("#4a5ac0") : Rgba::hex("#2a1c12");
    face(c, bodyCx, cy, size, ink, pose, variant);
    // Must follow face(): the visor lies over the eye on the right of the canvas, which shows
    // faintly through its translucent red. It does not follow pose.look, but is wide enough for
    // the walk: at size 100 it spans 7 to 22, and the eye, shifted by 2.1, spans about 11 to 21.
    if (variant == 1) {  // the cyborg's visor over its right eye
        c.roundRect(bodyCx + size * 0.07, cy - size * 0.08, size * 0.15, size * 0.09, size * 0.03);
        c.fillPreserveStroke(Rgba::hex("#ff3a3acc"), Rgba::hex("#46505a"), lw * 0.6);
    }
}

namespace {

struct EnemyLook {
    Rgba body, outline;
};

// A number without a case falls back to the pizza colours. The wider body and the pepperoni test
// for type 0 exactly, so such a number gets the colours without them.
EnemyLook enemyLook(int t) {
    switch (t) {
        case 1:
            return {Rgba::hex("#e8a86a"), Rgba::hex("#5a2e10")};  // muscle
        case 2:
            return {Rgba::hex("#9ee06a"), Rgba::hex("#2e5a14")};  // crazy
        case 3:
            return {Rgba::hex("#b38ad6"), Rgba::hex("#45286a")};  // bad breath
        case 4:
            return {Rgba::hex("#ff6a4a"), Rgba::hex("#6a1a0a")};  // on fire
        case 5:
            return {Rgba::hex("#4a2a6a"), Rgba::hex("#14081e")};  // darkness
        default:
            return {Rgba::hex("#ffc24a"), Rgba::hex("#6a3a08")};  // pizza
    }
}

// Two teardrops share one base line, the second at 55 % scale in the inner colour. For a flame 40
// wide and 60 high, the inner one is 22 by 33.
void flame(Canvas& c, double cx, double bottom, double w, double h, const Rgba& outer, const Rgba& inner) {
    cairo_t* cr = c.cr();
    for (int layer = 0; layer < 2; ++layer) {
        double s = layer == 0 ? 1.0 : 0.55;
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w * s / 2, bottom);
        cairo_curve_to(cr, cx - w * s / 2, bottom - h * s * 0.5, cx - w * s * 0.1, bottom - h * s * 0.6, cx,
                       bottom - h * s);
        cairo_curve_to(cr, cx + w * s * 0.1, bottom - h * s * 0.6, cx + w * s / 2, bottom - h * s * 0.5,
                       cx + w * s / 2, bottom);
        cairo_close_path(cr);
        c.setColor(layer == 0 ? outer : inner);
        cairo_fill(cr);
    }
}

}  // namespace

// Draws an enemy standing on y = bottom. attack is 0 outside an attack, otherwise the frame
// number: 2 is the leap with raised arms, and from 2 on the mouth is wide open. Frame 1 changes
// nothing here; its crouch comes in through pose.squash.
void enemy(Canvas& c, double cx, double bottom, double size, int type, const Pose& pose, int attack) {
    cairo_t* cr = c.cr();
    EnemyLook look = enemyLook(type);
    double widen = type == 0 ? 1.18 : 1.0;
    double rx = size * 0.4 * widen, ry = size * 0.33 * pose.squash;
    double lw = std::max(2.0, size * 0.03);
    double feetY = bottom - size * 0.055 - (attack == 2 ? pose.bob : 0);  // the leap lifts the feet too
    // As with the heroes, the lower edge does not depend on squash: at size 100 a squash of 0.82
    // cuts ry from 33 to about 27, and the edge stays 7 above the baseline.
    double cy = bottom - size * 0.07 - ry - pose.bob;
    double bx = cx + pose.lean;

    if (type == 5) {  // a dark aura
        cairo_pattern_t* p = cairo_pattern_create_radial(bx, cy, rx * 0.5, bx, cy, rx * 1.4);
        cairo_pattern_add_color_stop_rgba(p, 0, 0.45, 0.1, 0.6, 0.6);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.45, 0.1, 0.6, 0);
        c.ellipse(bx, cy, rx * 1.4, ry * 1.45);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    if (type == 4) {  // flames on the head flicker with the pose
        // The outer flames are multiplied by flick and the middle one is divided by it, so they
        // move against each other. With feet 1 the outer ones grow by 12 % while the middle factor
        // drops from 1.35 to about 1.21; feet 2 reverses this.
        double flick = pose.feet == 1 ? 1.12 : (pose.feet == 2 ? 0.92 : 1.0);
        // The flat bases of the three flames all end inside the body ellipse, so the body painted
        // later hides them. The horns rely on the same trick for their open-looking roots.
        flame(c, bx - rx * 0.45, cy - ry * 0.55, rx * 0.55, ry * 1.0 * flick, Rgba::hex("#ff8a1e"),
              Rgba::hex("#ffe04a"));
        flame(c, bx + rx * 0.05, cy - ry * 0.7, rx * 0.7, ry * 1.35 / flick, Rgba::hex("#ff5a1e"),
              Rgba::hex("#ffd04a"));
        flame(c, bx + rx * 0.5, cy - ry * 0.55, rx * 0.5, ry * 0.9 * flick, Rgba::hex("#ff8a1e"),
              Rgba::hex("#ffe04a"));
    }
    if (type == 5) {  // horns
        for (int s : {-1, 1}) {
            cairo_new_path(cr);
            cairo_move_to(cr, bx + s * rx * 0.35, cy - ry * 0.85);
            cairo_curve_to(cr, bx + s * rx * 0.55, cy - ry * 1.3, bx + s * rx * 0.8, cy - ry * 1.35,
                           bx + s * rx * 0.95, cy - ry * 1.55);
            cairo_curve_to(cr, bx + s * rx * 0.85, cy - ry * 1.1, bx + s * rx * 0.75, cy - ry * 0.9,
                           bx + s * rx * 0.65, cy - ry * 0.7);
            cairo_close_path(cr);
            c.fillPreserveStroke(Rgba::hex("#d8d0c0"), look.outline, lw * 0.7);
        }
    }
    // Arms: the muscle enemy flexes, everyone raises them in the leap.
    if (type == 1 || attack == 2) {
        for (int s : {-1, 1}) {
            // The arms are centred near the body's edge and drawn before it, so the body covers
            // their inner part and they seem to grow out of its sides.
            double ax = bx + s * rx * 0.95, ay = cy + (attack == 2 ? -ry * 0.6 : -ry * 0.1);
            c.ellipse(ax, ay, rx * (type == 1 ? 0.34 : 0.2), ry * (type == 1 ? 0.3 : 0.22));
            c.fillPreserveStroke(look.body.darker(0.05), look.outline, lw);
        }
    }
    // Feet.
    for (int s : {-1, 1}) {
        double lift = (pose.feet == 1 && s < 0) || (pose.feet == 2 && s > 0) ? size * 0.04 : 0;
        c.ellipse(cx + s * size * 0.15, feetY - lift, size * 0.12, size * 0.055);
        c.fillPreserveStroke(look.body.darker(0.2), look.outline, lw);
    }
    // Body.
    c.ellipse(bx, cy, rx, ry);
    // Saved so that the outline can be stroked after the markings. The fill below consumes the
    // path, leaving it free for the pepperoni and the abs.
    cairo_path_t* body = cairo_copy_path(cr);
    cairo_pattern_t* p =
        cairo_pattern_create_radial(bx - rx * 0.35, cy - ry * 0.45, rx * 0.1, bx, cy, rx * 1.1);
    Rgba hi = look.body.lighter(0.35), lo = look.body.darker(0.18);
    cairo_pattern_add_color_stop_rgba(p, 0, hi.r, hi.g, hi.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, lo.r, lo.g, lo.b, 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (type == 0) {  // pepperoni and cheese drips
        // Each entry is x as a share of rx, y as a share of ry, and radius as a share of size. At
        // size 100 the first spot lies 26 left of and 11.6 above the centre, with radius 14.
        // Squashing the body therefore moves the spots but does not flatten them.
        const double spots[][3] = {{-0.55, -0.35, 0.14},
                                   {0.5, -0.45, 0.12},
                                   {-0.15, 0.5, 0.12},
                                   {0.62, 0.28, 0.11},
                                   {-0.7, 0.25, 0.09}};
        for (const auto& s : spots) {
            c.ellipse(bx + s[0] * rx, cy + s[1] * ry, s[2] * size, s[2] * size * 0.9);
            c.setColor(Rgba::hex("#d23a2a"));
            cairo_fill(cr);
        }
    }
    if (type == 1) {  // abs
        c.setColor(look.outline.withAlpha(0.5));
        cairo_set_line_width(cr, lw * 0.6);
        for (int i = 0; i < 2; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, bx - rx * 0.2, cy + ry * (0.35 + 0.2 * i));
            cairo_line_to(cr, bx + rx * 0.2, cy + ry * (0.35 + 0.2 * i));
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_move_to(cr, bx, cy + ry * 0.28);
        cairo_line_to(cr, bx, cy + ry * 0.78);
        cairo_stroke(cr);
    }
    cairo_append_path(cr, body);
    c.setColor(look.outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    cairo_path_destroy(body);

    // Face: angry brows, eyes, a fanged mouth.
    double ex = size * 0.13, ey = cy - ry * 0.18, er = size * 0.06;
    double lx = pose.look * size * 0.03;
    for (int s : {-1, 1}) {
        double x = bx + s * ex + lx;
        if (type == 2) {  // spiral eyes
            c.ellipse(x, ey, er * 1.2, er * 1.2);
            c.setColor(Rgba::hex("#ffffff"));
            cairo_fill(cr);
            cairo_new_path(cr);
            // The radius grows evenly while the angle reaches 18 radians, nearly three turns. It
            // ends at 1.1 er, inside the white disc of 1.2 er. Multiplying the angle by s flips
            // the sine alone, so the two eyes wind in opposite directions.
            for (int i = 0; i <= 40; ++i) {
                double a = i * 0.45, r = er * 1.1 * i / 40.0;
                double px = x + r * std::cos(a * s), py = ey + r * std::sin(a * s);
                if (i == 0)
                    cairo_move_to(cr, px, py);
                else
                    cairo_line_to(cr, px, py);
            }
            c.setColor(Rgba::hex("#1a1a1a"));
            cairo_set_line_width(cr, lw * 0.5);
            cairo_stroke(cr);
            // Spiral eyes have neither pupil nor brow, so the rest of the loop is skipped.
            continue;
        }
        c.ellipse(x, ey, er, er * 1.05);
        c.setColor(type == 5 ? Rgba::hex("#ff2a2a") : Rgba::hex("#ffffff"));
        cairo_fill(cr);
        // The s * -er term pulls both pupils toward the nose for a cross look. pose.look shifts
        // them a little further, on top of the shift that x already has.
        c.ellipse(x + s * -er * 0.25 + pose.look * er * 0.3, ey + er * 0.15, er * 0.45, er * 0.5);
        c.setColor(type == 5 ? Rgba::hex("#400000") : Rgba::hex("#1a1a1a"));
        cairo_fill(cr);
        // brow slanting down toward the middle
        cairo_new_path(cr);
        cairo_move_to(cr, x + s * er * 1.3, ey - er * 1.6);
        // The inner end sits 0.9 er above the eye centre and the outer end 1.6 er, which gives the
        // angry slant.
        cairo_line_to(cr, x - s * er * 0.9, ey - er * 0.9);
        c.setColor(look.outline);
        cairo_set_line_width(cr, lw * 1.3);
        cairo_stroke(cr);
    }
    double my = cy + ry * 0.32, mw = rx * (attack >= 2 || type == 3 ? 0.55 : 0.42);
    // mh is the height of the curve's control points; the lip itself reaches three quarters of it.
    // At size 100 and squash 1 that is about 4 for the normal mouth and 9.4 for the open one. The
    // fangs are 5 long in either case, so they stick out below the closed mouth.
    double mh = ry * (attack >= 2 || type == 3 ? 0.38 : 0.16);
    cairo_new_path(cr);
    cairo_move_to(cr, bx + lx - mw / 2, my);
    cairo_curve_to(cr, bx + lx - mw / 2, my + mh, bx + lx + mw / 2, my + mh, bx + lx + mw / 2, my);
    cairo_close_path(cr);
    c.fillPreserveStroke(Rgba::hex("#5a0e14"), look.outline, lw * 0.7);
    for (int s : {-1, 1}) {  // fangs
        cairo_new_path(cr);
        cairo_move_to(cr, bx + lx + s * mw * 0.32 - mw * 0.09, my);
        cairo_line_to(cr, bx + lx + s * mw * 0.32, my + size * 0.05);
        cairo_line_to(cr, bx + lx + s * mw * 0.32 + mw * 0.09, my);
        cairo_close_path(cr);
        c.setColor(Rgba::hex("#ffffff"));
        cairo_fill(cr);
    }
    if (type == 2) {  // tongue out
        c.ellipse(bx + lx + mw * 0.15, my + mh * 0.9 + size * 0.02, mw * 0.16, size * 0.045);
        c.fillPreserveStroke(Rgba::hex("#ff7a9a"), look.outline, lw * 0.5);
    }
    if (type == 3) {  // the breath cloud
        // Starts at the right of the mouth and is pushed further out in the later attack frames.
        // Drawn last, so the translucent puffs tint the body and outline beneath them, and more
        // strongly where they overlap.
        double gx = bx + rx * 0.55 + (attack >= 2 ? rx * 0.2 : 0), gy = my + mh * 0.3;
        const double puffs[][3] = {
            {0.0, 0.0, 0.13}, {0.16, -0.08, 0.11}, {0.3, 0.02, 0.12}, {0.16, 0.09, 0.1}};
        for (const auto& pf : puffs) {
            c.ellipse(gx + pf[0] * size, gy + pf[1] * size, pf[2] * size, pf[2] * size * 0.85);
            c.setColor(Rgba::hex("#8ee05acc"));
            cairo_fill(cr);
        }
    }
}

namespace {

// Turns the "pose" and "frame" parameters into a Pose. Names not handled here leave the defaults;
// "attack" is one of them, and the enemy style deals with it itself.
Pose poseOf(const nlohmann::json& art) {
    Pose p;
    std::string pose = str(art, "pose", "stand");
    int frame = integer(art, "frame", 1);
    if (pose == "walk") {
        // four steps: left foot, pass, right foot, pass
        const double bobs[] = {3, 0, 3, 0};
        // Frames count from 1 and repeat every four, so frame 5 equals frame 1. Frame 3 gives i =
        // 2: the body 3 up, the right foot lifted, a lean of -1.5. Bob and lean are in canvas
        // units and do not scale with the figure.
        int i = (frame - 1) % 4;
        p.bob = bobs[i];
        p.feet = i == 0 ? 1 : (i == 2 ? 2 : 0);
        p.lean = i == 0 ? 1.5 : (i == 2 ? -1.5 : 0);
        p.look = 0.6;
    } else if (pose == "happy") {
        p.mood = 1;
    } else if (pose == "surprised") {
        p.mood = 2;
    }
    return p;
}

Register heroStyle("creature", [](Canvas& c, const nlohmann::json& art) {
    // The shorter side decides the size, so the figure keeps its proportions on a canvas of any
    // shape. At 128 by 128 the default scale gives a size of about 123.
    double size = std::min(c.width(), c.height()) * num(art, "scale", 0.96);
    creature(c, c.width() / 2.0, c.height() - 1.0, size, integer(art, "variant"), poseOf(art));
});

Register enemyStyle("enemy", [](Canvas& c, const nlohmann::json& art) {
    std::string pose = str(art, "pose", "stand");
    Pose p = poseOf(art);
    int attack = 0;
    // The attack plays as crouch, leap and slam. In the leap on a 100 by 100 canvas, size is 80,
    // bob 16 and ry about 28.5, so the body reaches from about 19 to 76. enemy() takes the bob off
    // the feet for this frame too, so the whole figure leaves the ground.
    if (pose == "attack") {
        attack = integer(art, "frame", 1);
        if (attack == 1) {
            p.squash = 0.82;
        }
        if (attack == 2) {
            p.bob = c.height() * 0.16;
            p.squash = 1.08;
        }
        if (attack == 3) {
            p.squash = 0.9;
        }
    }
    double size = std::min(c.width(), c.height()) * 0.8;
    // Painted before the enemy, so the bursts appear behind it.
    if (attack == 3) {  // shock wave on both sides of the slam
        cairo_t* cr = c.cr();
        for (int s : {-1, 1}) {
            c.setColor(Rgba::hex("#ffe24a"));
            star(c, c.width() / 2.0 + s * c.width() * 0.38, c.height() * 0.78, c.width() * 0.1,
                 c.width() * 0.04, 5, 0.3 * s);
            cairo_fill(cr);
            cairo_new_path(cr);
            cairo_set_line_width(cr, 3);
            c.setColor(Rgba::hex("#ffffffcc"));
            cairo_arc(cr, c.width() / 2.0, c.height() - 4.0, c.width() * 0.46, M_PI * (s < 0 ? 0.95 : 0.0),
                      M_PI * (s < 0 ? 1.0 : 0.05));
            cairo_stroke(cr);
        }
    }
    enemy(c, c.width() / 2.0, c.height() - 2.0, size, integer(art, "type"), p, attack);
});

// A collection card: the creature or enemy on a tinted rounded tile; locked shows a silhouette.
Register cardStyle("card", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    bool locked = flag(art, "locked");
    std::string who = str(art, "who", "hero");
    std::string caption = str(art, "caption");
    int variant = integer(art, "variant"), type = integer(art, "type");
    Rgba tint = color(art, "color", who == "enemy" ? "#ffd6d0" : "#fff2c8");
    // Locked wins over any "color" given in the manifest.
    if (locked)
        tint = Rgba::hex("#8a8a96");
    c.roundRect(3, 3, w - 6, h - 6, 18);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    Rgba top = tint.lighter(0.5);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, tint.r, tint.g, tint.b);
    cairo_set_source(cr, p);
    // Keeps the path so that the border can be stroked along the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    c.setColor(locked ? Rgba::hex("#4a4a56") : tint.darker(0.45));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The border is 4 wide and centred 3 from the edge, covering 1 to 5; the clip therefore begins
    // where the border ends. It stays on for the rest of the card, caption included.
    c.roundRect(5, 5, w - 10, h - 10, 16);  // keep coronas and auras inside the card
    cairo_clip(cr);
    if (locked) {
        // Silhouette: draw the creature, then paint it over in one flat colour.
        cairo_push_group(cr);
        creature(c, w / 2, h - 12, w * 0.78, variant);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        c.setColor(Rgba::hex("#3a3a46"));
        cairo_mask(cr, shape);
        cairo_pattern_destroy(shape);
        c.text("？", w / 2, h * 0.45,
               {.size = h * 0.34,
                .color = Rgba::hex("#ffffff"),
                .outline = 2,
                .outlineColor = Rgba::hex("#3a3a46")});
        // Leaves before the normal figure and the caption, so a locked card does not give the name
        // away.
        return;
    }
    if (who == "enemy") {
        enemy(c, w / 2, h - 10, w * 0.74, type, Pose{});
    } else {
        creature(c, w / 2, h - 12, w * 0.78, variant);
    }
    if (!caption.empty())
        c.text(caption, w / 2, 18,
               {.size = 16,
                .color = Rgba::hex("#ffffff"),
                .outline = 2.5,
                .outlineColor = tint.darker(0.6),
                .maxWidth = w - 14});
});

Register surprisedStyle("surprised", [](Canvas& c, const nlohmann::json&) {
    cairo_t* cr = c.cr();
    double w = c.width(), h = c.height();
    c.ellipse(w / 2, h / 2 - 2, w / 2 - 3, h / 2 - 6);
    // The bubble's tail is an open path. Filling closes it by itself, while the stroke follows
    // just the two sides drawn here, with no line from the last point back to the first.
    cairo_move_to(cr, w * 0.2, h * 0.75);
    cairo_line_to(cr, w * 0.05, h - 2);
    cairo_line_to(cr, w * 0.42, h * 0.86);
    c.fillPreserveStroke(Rgba::hex("#ffffff"), Rgba::hex("#3a2a1a"), 2);
    c.text("!", w / 2, h / 2 - 2, {.size = h * 0.62, .color = Rgba::hex("#ff3a3a")});
});

Register unitIconStyle("unit_icon", [](Canvas& c, const nlohmann::json&) {
    // Sized from the width alone. In a neutral pose the body reaches 0.79 of its size above the
    // baseline, so the canvas height should be at least about 0.8 of the width.
    creature(c, c.width() / 2.0, c.height() - 1.0, c.width() * 0.98, 0, Pose{.mood = 1});
});

// The program's icon: the ordinary hero, happy, on a rounded tile of sky and meadow. Drawn at each
// icon size on its own, so the small ones stay sharp rather than being scaled down. "maskable"
// (the page's icons): sky and meadow fill the square and the hero keeps to its middle 80 %, so that
// a launcher's round or rounded mask cuts nothing of it.
Register appIconStyle("app_icon", [](Canvas& c, const nlohmann::json& art) {
    cairo_t* cr = c.cr();
    const double s = std::min(c.width(), c.height());
    if (flag(art, "maskable", false)) {
        c.fillVertical(color(art, "skyTop", "#7cc8f8"), color(art, "ground", "#6cc04a"), 0, s);
        // In units of s the body spans about 0.23 to 0.77 across and 0.37 to 0.86 down, within the
        // middle 80 % (0.1 to 0.9). Check these limits again when changing the size or the
        // baseline.
        creature(c, s / 2.0, s * 0.86, s * 0.62, 0, Pose{.mood = 1});
        return;
    }
    const double inset = s * 0.04, r = s * 0.2;
    c.roundRect(inset, inset, s - 2 * inset, s - 2 * inset, r);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, inset, 0, s - inset);
    const Rgba top = color(art, "skyTop", "#7cc8f8"), bottom = color(art, "ground", "#6cc04a");
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    // The stops at 0.62 and 0.63 nearly coincide, which makes a horizon instead of a slow blend
    // from sky to grass. For s = 256 the change happens between y = 156 and 159.
    cairo_pattern_add_color_stop_rgb(sky, 0.62, top.lighter(0.6).r, top.lighter(0.6).g, top.lighter(0.6).b);
    cairo_pattern_add_color_stop_rgb(sky, 0.63, bottom.r, bottom.g, bottom.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.darker(0.2).r, bottom.darker(0.2).g,
                                     bottom.darker(0.2).b);
    cairo_set_source(cr, sky);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(sky);
    c.setColor(bottom.darker(0.5));
    // Under about 33 pixels, 3 % would be thinner than one pixel, so the border is held at 1.
    cairo_set_line_width(cr, std::max(1.0, s * 0.03));
    cairo_stroke(cr);
    // The stroke used up the path, so the same tile is built again to serve as the clip.
    c.roundRect(inset, inset, s - 2 * inset, s - 2 * inset, r);
    cairo_clip(cr);
    creature(c, s / 2.0, s * 0.9, s * 0.78, 0, Pose{.mood = 1});
    // Removes every clip on the context, including one a caller might have set, unlike a
    // cairo_save and cairo_restore pair.
    cairo_reset_clip(cr);
});

// The hit effect when an enemy is tapped: a jagged burst with a sound word.
Register hitStyle("hit_burst", [](Canvas& c, const nlohmann::json& art) {
    double w = c.width(), h = c.height();
    star(c, w / 2, h / 2, w * 0.48, w * 0.3, 12, 0.2);
    c.fillPreserveStroke(Rgba::hex("#fff04a"), Rgba::hex("#ff7a1a"), 4);
    // Twelve points are about 0.52 radians apart and this star is turned 0.25 further than the
    // yellow one, so its tips point roughly into the notches between the yellow tips.
    star(c, w / 2, h / 2, w * 0.32, w * 0.2, 12, 0.45);
    c.setColor(Rgba::hex("#ffffff"));
    cairo_fill(c.cr());
    c.text(str(art, "caption", "ポカッ"), w / 2, h / 2,
           {.size = w * 0.24,
            .color = Rgba::hex("#e0301a"),
            .outline = 2.5,
            .outlineColor = Rgba::hex("#ffffff"),
            .maxWidth = w * 0.8});
});

}  // namespace
}  // namespace assetgen::kit
