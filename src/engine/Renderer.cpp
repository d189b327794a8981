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

void Renderer::render(Backend& backend) {
    if (needsSort_) {
        std::stable_sort(commands_.begin(), commands_.end(),
                         [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });
    }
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
}

}  // namespace engine
