#include "engine/Renderer.h"

#include <algorithm>

namespace engine {

void Renderer::clear() {
    commands_.clear();
    clips_.clear();
    clipStack_.clear();
    needsSort_ = false;
}

void Renderer::addQuad(float globalZ, TextureId texture, const Quad& quad) {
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

void Renderer::pushClip(const Rect& worldRect) {
    const Rect r = clipStack_.empty()
                       ? worldRect
                       : worldRect.intersection(clips_[static_cast<size_t>(clipStack_.back())]);
    clips_.push_back(r);
    clipStack_.push_back(static_cast<int>(clips_.size() - 1));
}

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

}  // namespace

bool Renderer::sameAsLastDrawn() const {
    if (!haveDrawn_ || drawn_.size() != commands_.size())
        return false;
    for (size_t i = 0; i < commands_.size(); ++i) {
        const Command& a = commands_[i];
        const Drawn& b = drawn_[i];
        if (a.globalZ != b.globalZ || a.texture != b.texture || (a.text != nullptr) != b.isText ||
            (a.clip >= 0) != b.clipped)
            return false;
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
    sortCommands();
    if (!force && sameAsLastDrawn())
        return false;
    render(backend);
    return true;
}

void Renderer::render(Backend& backend) {
    sortCommands();
    backend.beginFrame();
    int active = -1;
    for (const Command& c : commands_) {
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
