/*
 * Draws the samples of a run with cairo as two stacked panels over the same day axis, counts on a
 * log scale above and levels on a linear scale below, and saves them as PNG or SVG. writePlot owns
 * the surface and checks for errors; draw sets up series and ranges and calls the grid, curve and
 * legend helpers for each panel. These share panelY and plotX, so that grid lines and curves
 * agree. The font face is chosen once in draw, before any text is measured.
 */
#include "PlotWriter.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace balance {

namespace {

constexpr double kWidth = 1360;
constexpr double kHeight = 860;
constexpr double kLeft = 90;
constexpr double kRight = 190;  // room for the legends beside the panels
constexpr double kTitleHeight = 50;

struct Rgb {
    double r, g, b;
};

// One curve: value reads its number from a sample, so drawing, legend and range code need not know
// which field it is.
struct Series {
    const char* label;
    Rgb colour;
    std::function<double(const Sample&)> value;
};

struct Panel {
    double top, height;  // in device units
    double yMin, yMax;   // log10 values for a log panel
    bool log;
};

// Takes the plain value even on a log panel, where it must be above 0. With limits 0 and 4, the
// value 100 lies at t = 0.5, so a panel with top 50 and height 470 gives 285. The clamp holds
// values outside the limits at the frame, and 1 - t is there because y grows downwards.
double panelY(const Panel& p, double v) {
    double t = p.log ? (std::log10(v) - p.yMin) / (p.yMax - p.yMin) : (v - p.yMin) / (p.yMax - p.yMin);
    t = std::clamp(t, 0.0, 1.0);
    return p.top + p.height * (1.0 - t);
}

// The plot area is 1360 - 90 - 190 = 1080 wide, so day 15 of 30 lies at 90 + 540 = 630. days must
// be above 0.
double plotX(double day, double days) {
    return kLeft + (kWidth - kLeft - kRight) * (day / days);
}

// alignX 0, 0.5 or 1 puts the left edge, centre or right edge of the text at x. alignY 0 puts its
// lower edge at y, 0.5 centres it and 1 puts its upper edge there. The bearings are taken out so
// that the visible ink is aligned, not cairo's text origin.
void text(cairo_t* cr, double x, double y, const std::string& s, double alignX, double alignY, double size) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - e.width * alignX - e.x_bearing, y + e.height * alignY - (e.height + e.y_bearing));
    cairo_show_text(cr, s.c_str());
}

// Rounds range / wanted up to 1, 2, 5 or 10 times a power of ten: 30 days with 10 wanted gives 3
// and so a step of 5. Rounding up means about wanted intervals or fewer. The range must be above 0
// for the logarithm.
double niceStep(double range, int wanted) {
    const double raw = range / wanted;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * p >= raw)
            return m * p;
    }
    // Reached only if rounding leaves 10 * p just below raw.
    return 10.0 * p;
}

void frameAndGrid(cairo_t* cr, const Panel& p, double days, const std::string& yLabel, bool xLabels) {
    const double x0 = kLeft;
    const double x1 = kWidth - kRight;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, x0, p.top, x1 - x0, p.height);
    cairo_fill(cr);

    cairo_set_line_width(cr, 1);
    // Horizontal grid: decades on the log panel, whole steps on the linear one.
    const double yStep = p.log ? 1.0 : niceStep(p.yMax - p.yMin, 6);
    // Starts at the first multiple of the step inside the panel. The small tolerance keeps the
    // last line when repeated addition ends slightly above yMax.
    for (double v = std::ceil(p.yMin / yStep) * yStep; v <= p.yMax + 1e-9; v += yStep) {
        // On a log panel v is an exponent, while panelY takes the logarithm itself, so v is turned
        // back into a value first.
        const double y = panelY(p, p.log ? std::pow(10.0, v) : v);
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x1, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        char label[32];
        if (p.log) {
            std::snprintf(label, sizeof label, "1e%d", static_cast<int>(std::lround(v)));
        } else {
            std::snprintf(label, sizeof label, "%g", v);
        }
        text(cr, x0 - 8, y, label, 1.0, 0.5, 13);
    }
    const double xStep = niceStep(days, 10);
    for (double d = 0; d <= days + 1e-9; d += xStep) {
        const double x = plotX(d, days);
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, x, p.top);
        cairo_line_to(cr, x, p.top + p.height);
        cairo_stroke(cr);
        if (xLabels) {
            cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
            char label[32];
            std::snprintf(label, sizeof label, "%g", d);
            text(cr, x, p.top + p.height + 16, label, 0.5, 0.5, 13);
        }
    }
    // The frame comes after the grid, so the grey lines do not cover it.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, x0, p.top, x1 - x0, p.height);
    cairo_stroke(cr);

    cairo_save(cr);
    // Moving the origin first makes the quarter turn pivot on the label's own centre; save and
    // restore keep both away from later drawing.
    cairo_translate(cr, 22, p.top + p.height / 2);
    cairo_rotate(cr, -M_PI / 2);
    text(cr, 0, 0, yLabel, 0.5, 0.5, 14);
    cairo_restore(cr);
}

void drawSeries(cairo_t* cr, const Panel& p, const std::vector<Sample>& samples, double days, const Series& s,
                bool steps) {
    // Dense series (long runs) get a thinner, lighter pen so that the others stay readable.
    const bool dense = static_cast<double>(samples.size()) > 2.0 * (kWidth - kLeft - kRight);
    // The limit is two samples per unit of width: more than 2160.
    cairo_set_source_rgba(cr, s.colour.r, s.colour.g, s.colour.b, dense ? 0.7 : 1.0);
    cairo_set_line_width(cr, dense ? 0.8 : 1.6);
    bool pen = false;
    double lastY = 0;
    for (const Sample& sample : samples) {
        const double v = s.value(sample);
        // Written as a negation so that NaN is skipped too.
        if (p.log && !(v > 0)) {  // nothing to show on a log axis: lift the pen
            if (pen)
                cairo_stroke(cr);
            pen = false;
            continue;
        }
        const double x = plotX(sample.time / 86400.0, days);
        const double y = panelY(p, v);
        if (!pen) {
            cairo_move_to(cr, x, y);
            pen = true;
        } else {
            // Goes across at the old height before going up or down, so a level that jumps from 3
            // to 4 shows as a stair, not a slope.
            if (steps)
                cairo_line_to(cr, x, lastY);
            cairo_line_to(cr, x, y);
        }
        lastY = y;
    }
    // Draws the piece still open at the end; without it a curve with no gap would not appear.
    if (pen)
        cairo_stroke(cr);
}

void legend(cairo_t* cr, const Panel& p, const std::vector<Series>& series) {
    const double x = kWidth - kRight + 16;
    double y = p.top + 10;
    for (const Series& s : series) {
        cairo_set_source_rgb(cr, s.colour.r, s.colour.g, s.colour.b);
        cairo_set_line_width(cr, 3);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 24, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, x + 32, y, s.label, 0.0, 0.5, 13);
        y += 20;
    }
}

void draw(cairo_t* cr, const SimResult& r) {
    cairo_set_source_rgb(cr, 0.96, 0.96, 0.96);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    const double days = r.config.days;
    char title[256];
    std::snprintf(title, sizeof title,
                  "pomuta-balance: %s, seed %u, %g days, %d sessions/day of %g min, %g taps/s",
                  strategyName(r.config.strategy), r.config.seed, days, r.config.sessionsPerDay,
                  r.config.sessionMinutes, r.config.tapsPerSecond);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, kWidth / 2, kTitleHeight / 2, title, 0.5, 0.5, 17);

    // List order is the legend's order. The curves are drawn from the last to the first, so the
    // first entry ends on top.
    const std::vector<Series> counts = {
        {"heroes held", {0.12, 0.38, 0.75}, [](const Sample& s) { return static_cast<double>(s.heroes); }},
        {"production /s", {0.15, 0.6, 0.25}, [](const Sample& s) { return s.prodSpeed; }},
        {"lost to enemies",
         {0.85, 0.2, 0.15},
         [](const Sample& s) { return static_cast<double>(s.enemyLosses); }},
        {"boosts", {0.55, 0.3, 0.7}, [](const Sample& s) { return static_cast<double>(s.boosts); }},
    };
    const std::vector<Series> levels = {
        {"stages open", {0.95, 0.55, 0.1}, [](const Sample& s) { return static_cast<double>(s.stagesOpen); }},
        {"generator", {0.1, 0.6, 0.6}, [](const Sample& s) { return static_cast<double>(s.generator); }},
        {"killers", {0.4, 0.4, 0.4}, [](const Sample& s) { return static_cast<double>(s.killers); }},
    };

    // The floor of 10 gives the log axis at least one decade, even for a run without counts.
    double maxCount = 10.0;
    double minCount = 1e300;
    for (const Sample& s : r.samples) {
        for (const Series& series : counts) {
            const double v = series.value(s);
            if (v > 0) {
                maxCount = std::max(maxCount, v);
                minCount = std::min(minCount, v);
            }
        }
    }
    // A smallest value of 0.05 has the logarithm -1.3 and so a lower limit of -2. Without values
    // below 1 the axis starts at 0, which is a count of 1.
    const double logMin = std::min(0.0, std::floor(std::log10(std::min(minCount, 1.0))));
    // The upper limit is the next whole decade: a largest count of 35000 gives 5.
    const Panel top{kTitleHeight, 470, logMin, std::ceil(std::log10(maxCount)), true};
    // A little headroom, so that the top level (10 stages) is not hidden by the frame.
    const Panel bottom{top.top + top.height + 40, 240, 0, 10.6, false};

    frameAndGrid(cr, top, days, "count (log scale)", false);
    for (size_t i = counts.size(); i-- > 0;)
        drawSeries(cr, top, r.samples, days, counts[i], false);
    legend(cr, top, counts);

    frameAndGrid(cr, bottom, days, "level", true);
    // Killers change every night; drawn first, the stages and the generator stay on top.
    for (size_t i = levels.size(); i-- > 0;)
        drawSeries(cr, bottom, r.samples, days, levels[i], true);
    legend(cr, bottom, levels);

    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, (kLeft + kWidth - kRight) / 2, bottom.top + bottom.height + 38, "simulated days", 0.5, 0.5, 14);
}

}  // namespace

bool writePlot(const std::string& path, const SimResult& result, std::string* error) {
    const bool svg = path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
    cairo_surface_t* surface = svg ? cairo_svg_surface_create(path.c_str(), kWidth, kHeight)
                                   : cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kWidth),
                                                                static_cast<int>(kHeight));
    cairo_t* cr = cairo_create(surface);
    draw(cr, result);
    // Cairo keeps the first error in the context, so one check after all the drawing is enough. It
    // has to be read before the context is destroyed.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    // A PNG is written only here, from the finished image; the SVG surface was tied to its path
    // when created.
    if (status == CAIRO_STATUS_SUCCESS && !svg)
        status = cairo_surface_write_to_png(surface, path.c_str());
    // Finishing completes the SVG output, so write errors may show only afterwards; that is why
    // the surface status is read next.
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    // The text went through fontconfig, whose caches otherwise outlive the program.
    cairo_debug_reset_static_data();
    // Comes after cairo's reset, because cairo's cached fonts can still hold fontconfig objects,
    // and after the context and surface are destroyed. It runs on failure too.
    FcFini();
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error)
            *error = path + ": cannot write the plot (" + cairo_status_to_string(status) + ")";
        return false;
    }
    return true;
}

}  // namespace balance
