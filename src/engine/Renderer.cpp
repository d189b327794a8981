/*
 * Collects quads and texts into a command list, each command carrying the index of the clip in
 * force when it was added. Drawing sorts that list if needed, marks the commands hidden behind
 * later opaque ones, sends the rest to the backend and keeps a copy by value. The next frame's
 * sorted list is compared with that copy to decide whether drawing can be skipped. A frame
 * therefore runs as clear, adds with balanced clip pushes and pops, then render or
 * renderIfChanged.
 */
#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

// Leaves the remembered last frame alone, since the new commands still have to be compared with
// it.
void Renderer::clear() {
    commands_.clear();
    clips_.clear();
    clipStack_.clear();
    needsSort_ = false;
}

void Renderer::addQuad(float globalZ, TextureId texture, const Quad& quad) {
    // Insertion order is already right while every command has global z 0, so the sort is
    // requested by the first nonzero value, negative ones included.
    if (globalZ != 0)
        needsSort_ = true;
    commands_.push_back(
        {globalZ, clipStack_.empty() ? -1 : clipStack_.back(), texture, nullptr, nullptr, quad});
}

void Renderer::addText(float globalZ, const std::string* text, const TextStyle* style, const Quad& quad) {
    if (globalZ != 0)
        needsSort_ = true;
    commands_.push_back({globalZ, clipStack_.empty() ? -1 : clipStack_.back(), 0, text, style, quad});
}

// Stores the rectangle already cut to the enclosing clip, so one index describes the whole
// nesting: x 50 to 150 inside x 0 to 100 is kept as 50 to 100.
void Renderer::pushClip(const Rect& worldRect) {
    const Rect r = clipStack_.empty()
                       ? worldRect
                       : worldRect.intersection(clips_[static_cast<size_t>(clipStack_.back())]);
    clips_.push_back(r);
    clipStack_.push_back(static_cast<int>(clips_.size() - 1));
}

// The rectangle stays in clips_, because commands added under it still refer to it by index.
void Renderer::popClip() {
    if (!clipStack_.empty())
        clipStack_.pop_back();
}

namespace {

bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.u == b.u && a.v == b.v && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

bool sameRect(const Rect& a, const Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
}

Rect bounds(const Quad& q) {
    float x0 = q.v[0].pos.x, x1 = x0, y0 = q.v[0].pos.y, y1 = y0;
    for (const Vertex& v : q.v) {
        x0 = std::min(x0, v.pos.x);
        x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y);
        y1 = std::max(y1, v.pos.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Expects corners 0 and 1 to share one y, 2 and 3 the other, and 0 and 2 as well as 1 and 3 to
// share an x. The comparison is exact, so a slightly turned quad fails.
bool axisAligned(const Quad& q) {
    return q.v[0].pos.y == q.v[1].pos.y && q.v[2].pos.y == q.v[3].pos.y && q.v[0].pos.x == q.v[2].pos.x &&
           q.v[1].pos.x == q.v[3].pos.x;
}

bool inside(const Rect& r, const Rect& o) {
    return r.getMinX() >= o.getMinX() && r.getMaxX() <= o.getMaxX() && r.getMinY() >= o.getMinY() &&
           r.getMaxY() <= o.getMaxY();
}

bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// Whether the rectangles from `from` on cover `r` together: the first that overlaps it takes its
// part, the rest of `r` (up to four pieces) must be covered by the ones after it. `budget` bounds
// the work; running out answers no, which only costs drawing.
bool coveredBy(const Rect& r, const std::vector<Rect>& opaque, size_t from, int& budget) {
    // Splitting yields empty pieces wherever the cover reaches an edge; they need no cover.
    if (r.size.width <= 0 || r.size.height <= 0)
        return true;
    for (size_t i = from; i < opaque.size(); ++i) {
        const Rect& o = opaque[i];
        if (!overlaps(r, o))
            continue;
        if (inside(r, o))
            return true;
        // The budget is shared by reference across the whole recursion, so it limits the total
        // number of splits, not the depth.
        if (--budget <= 0)
            return false;
        const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
        const float ox0 = std::max(x0, o.getMinX()), ox1 = std::min(x1, o.getMaxX());
        const float oy0 = std::max(y0, o.getMinY()), oy1 = std::min(y1, o.getMaxY());
        // Strips below and above at full width, then left and right at the overlap's height. For r
        // 100 by 100 at the origin and a cover over x 0 to 60 at full height, three pieces are
        // empty and the right one, 40 by 100, remains.
        const Rect pieces[] = {{x0, y0, x1 - x0, oy0 - y0},
                               {x0, oy1, x1 - x0, y1 - oy1},
                               {x0, oy0, ox0 - x0, oy1 - oy0},
                               {ox1, oy0, x1 - ox1, oy1 - oy0}};
        for (const Rect& piece : pieces) {
            // Starting at i + 1 is enough: the earlier rectangles do not overlap r, so they cannot
            // overlap a piece of it.
            if (!coveredBy(piece, opaque, i + 1, budget))
                return false;
        }
        return true;
    }
    return false;
}

}  // namespace

// Needs the commands in final draw order, because it walks from the last drawn to the first and
// treats the rectangles gathered so far as lying on top.
void Renderer::findHidden(const Backend& backend) {
    hidden_.assign(commands_.size(), false);
    std::vector<Rect> opaque;  // of the commands after the current one
    for (size_t n = commands_.size(); n-- > 0;) {
        const Command& c = commands_[n];
        // Cut to the clip, the box is the area the command can really paint, both when it is
        // tested and when it serves as a cover.
        Rect box = bounds(c.quad);
        if (c.clip >= 0)
            box = box.intersection(clips_[static_cast<size_t>(c.clip)]);
        int budget = 64;
        if (!opaque.empty() && coveredBy(box, opaque, 0, budget)) {
            hidden_[n] = true;
            // A hidden command adds no cover of its own; the rectangles that hide it already cover
            // its area.
            continue;
        }
        // Text is excluded because its glyphs leave gaps in the box.
        bool solid = !c.text && axisAligned(c.quad) && (c.texture == 0 || backend.isOpaqueTexture(c.texture));
        for (const Vertex& v : c.quad.v)
            solid = solid && v.color.a == 255;
        // Small pictures hide little; a short list keeps the test cheap.
        if (solid && box.size.width * box.size.height >= 4000 && opaque.size() < 24)
            opaque.push_back(box);
    }
}

bool Renderer::sameAsLastDrawn() const {
    if (!haveDrawn_ || drawn_.size() != commands_.size())
        return false;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& a = commands_[i];
        const Drawn& b = drawn_[i];
        if (a.globalZ != b.globalZ || a.texture != b.texture || (a.text != nullptr) != b.isText ||
            (a.clip >= 0) != b.clipped)
            return false;
        // Rectangles are compared rather than clip indices, which may differ between frames for
        // the same picture.
        if (b.clipped && !sameRect(clips_[static_cast<size_t>(a.clip)], b.clip))
            return false;
        for (int v = 0; v < 4; ++v) {
            if (!sameVertex(a.quad.v[v], b.quad.v[v]))
                return false;
        }
        if (a.text && (*a.text != b.text || !(*a.style == b.style)))
            return false;
    }
    return true;
}

// Stores hidden commands too, so a change in one of them also counts as a difference.
void Renderer::rememberDrawn() {
    drawn_.resize(commands_.size());
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        Drawn& d = drawn_[i];
        d.globalZ = c.globalZ;
        d.clipped = c.clip >= 0;
        d.clip = d.clipped ? clips_[static_cast<size_t>(c.clip)] : Rect();
        d.texture = c.texture;
        d.isText = c.text != nullptr;
        if (d.isText) {
            // Copies the string and style, since the command's pointers belong to the label and
            // may not outlive this frame.
            d.text = *c.text;
            d.style = *c.style;
        }
        d.quad = c.quad;
    }
    haveDrawn_ = true;
}

void Renderer::sortCommands() {
    if (needsSort_) {
        std::stable_sort(commands_.begin(), commands_.end(),
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
        needsSort_ = false;
    }
}

bool Renderer::renderIfChanged(Backend& backend, bool force) {
    // The remembered frame is in sorted order, so sorting must come before the comparison.
    sortCommands();
    if (!force && sameAsLastDrawn())
        return false;
    render(backend);
    return true;
}

void Renderer::render(Backend& backend) {
    sortCommands();
    findHidden(backend);
    backend.beginFrame();
    int active = -1;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        if (hidden_[i])
            continue;
        // The rectangles are already intersected, so at most one clip is pushed on the backend at
        // a time: the old one is popped before the next is pushed.
        if (c.clip != active) {
            if (active >= 0)
                backend.popClip();
            if (c.clip >= 0)
                backend.pushClip(clips_[static_cast<size_t>(c.clip)]);
            active = c.clip;
        }
        if (c.text)
            backend.drawText(*c.text, *c.style, c.quad);
        else
            backend.drawQuad(c.texture, c.quad);
    }
    if (active >= 0)
        backend.popClip();
    backend.endFrame();
    rememberDrawn();
}

}  // namespace engine
