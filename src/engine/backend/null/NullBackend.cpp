/*
 * Answers the engine's calls by recording them instead of producing pixels or sound. While
 * recording is on, draw and clip calls append to one list, which stays readable until the next
 * beginFrame empties it; audio calls only update a state record. Text is measured by arithmetic:
 * it is split into code points, broken into lines and sized, so the results depend on no font.
 * Image files are opened only for their header.
 */
#include "engine/backend/null/NullBackend.h"

#include <chrono>
#include <fstream>

#include "engine/Log.h"

namespace engine {

namespace {

// Width and height from a PNG's IHDR chunk, which always follows the 8-byte signature.
bool readPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // 8 signature bytes, 4 of chunk length, 4 of chunk type, then width at offset 16 and height at
    // 20. A shorter file fails the read.
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h))
        return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (h[i] != sig[i])
            return false;
    }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R')
        return false;
    // PNG stores integers big-endian: bytes 00 00 02 80 give 2 * 256 + 128 = 640.
    auto be32 = [&](int at) {
        return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) |
               uint32_t{h[at + 3]};
    };
    const uint32_t w = be32(16), hh = be32(20);
    // Sides of 1 to 65536 pass, so the casts to int cannot overflow. The outputs are written only
    // after this last check, which leaves the caller's values untouched on failure.
    if (w == 0 || hh == 0 || w > 1u << 16 || hh > 1u << 16)
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
}

// Splits UTF-8 into code points, keeping each as its bytes. A broken sequence counts byte by byte.
std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte alone gives the length: 0xE3 >> 4 is 14, so 3 bytes; a stray continuation
        // byte such as 0x81 matches no case and counts as 1.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A sequence cut off by the end of the text is taken as single bytes. n is never 0, so the
        // loop advances and no entry is empty, which advanceOf relies on when it reads cp[0].
        if (i + n > s.size())
            n = 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

float advanceOf(const std::string& cp, float size) {
    return static_cast<unsigned char>(cp[0]) < 0x80 ? size * 0.5f : size;
}

}  // namespace

TextureId NullBackend::loadTexture(const std::string& fullPath, int& width, int& height) {
    if (!readPngSize(fullPath, width, height))
        return 0;
    // Ids count up from 1 and are not reused after a release. Loading the same path twice gives
    // two ids.
    const TextureId id = nextTexture_++;
    textures_[id] = fullPath;
    return id;
}

void NullBackend::releaseTexture(TextureId id) {
    textures_.erase(id);
}

std::string NullBackend::texturePath(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? std::string() : it->second;
}

void NullBackend::beginFrame() {
    frame_.clear();
    clipDepth_ = 0;
}

void NullBackend::drawQuad(TextureId texture, const Quad& quad) {
    // Counted before the recording check, so the total also grows while recording is off.
    ++callsDrawn_;
    if (!recording_)
        return;
    DrawCall c;
    c.kind = DrawCall::Kind::QUAD;
    c.texture = texture;
    c.quad = quad;
    frame_.push_back(std::move(c));
}

void NullBackend::drawText(const std::string& utf8, const TextStyle& style, const Quad& quad) {
    ++callsDrawn_;
    if (!recording_)
        return;
    DrawCall c;
    c.kind = DrawCall::Kind::TEXT;
    c.text = utf8;
    c.style = style;
    c.quad = quad;
    frame_.push_back(std::move(c));
}

void NullBackend::pushClip(const Rect& designRect) {
    ++callsDrawn_;
    if (!recording_)
        return;
    DrawCall c;
    c.kind = DrawCall::Kind::CLIP_PUSH;
    c.clip = designRect;
    frame_.push_back(std::move(c));
    ++clipDepth_;
}

void NullBackend::popClip() {
    ++callsDrawn_;
    if (!recording_)
        return;
    DrawCall c;
    c.kind = DrawCall::Kind::CLIP_POP;
    frame_.push_back(std::move(c));
    --clipDepth_;
}

void NullBackend::endFrame() {
    ++framesDrawn_;
}

bool NullBackend::saveScreenshot(const std::string& path) {
    log("screenshot " + path + " not written: the null backend has no pixels");
    return false;
}

std::vector<std::string> NullBackend::layoutLines(const std::string& utf8, const TextStyle& style) {
    // Starts with one line, so an empty text still measures one line high. A trailing "\n"
    // likewise adds an empty last line.
    std::vector<std::string> lines(1);
    float x = 0;
    for (const std::string& cp : codePoints(utf8)) {
        if (cp == "\n") {
            lines.emplace_back();
            x = 0;
            continue;
        }
        const float adv = advanceOf(cp, style.size);
        // x > 0 lets a code point wider than the whole box stay on its own line instead of leaving
        // an empty one before it. With size 20 and width 50, three kana advance 20, 40, then 60 >
        // 50, so the third wraps.
        if (style.width > 0 && x > 0 && x + adv > style.width) {
            lines.emplace_back();
            x = 0;
        }
        lines.back() += cp;
        x += adv;
    }
    return lines;
}

Size NullBackend::measureText(const std::string& utf8, const TextStyle& style) {
    const std::vector<std::string> lines = layoutLines(utf8, style);
    float widest = 0;
    for (const std::string& line : lines) {
        float w = 0;
        for (const std::string& cp : codePoints(line))
            w += advanceOf(cp, style.size);
        widest = std::max(widest, w);
    }
    const float h = static_cast<float>(lines.size()) * style.size * 1.25f;
    // A fixed width or height replaces the measured one. Those three kana give two lines: 50 wide
    // as fixed, and 2 * 20 * 1.25 = 50 tall.
    return {style.width > 0 ? style.width : widest, style.height > 0 ? style.height : h};
}

void NullBackend::playMusic(const std::string& fullPath, bool loop) {
    audio_.music = fullPath;
    audio_.musicPlaying = true;
    audio_.musicPaused = false;
    audio_.musicLoop = loop;
    // Counts restarts of the same track too, which the path alone would not reveal.
    ++audio_.musicStarts;
}

void NullBackend::stopMusic() {
    // The path and loop flag stay, so the last track can still be read after a stop.
    audio_.musicPlaying = false;
    audio_.musicPaused = false;
}

void NullBackend::pauseMusic() {
    if (audio_.musicPlaying)
        audio_.musicPaused = true;
}

void NullBackend::resumeMusic() {
    audio_.musicPaused = false;
}
void NullBackend::setMusicVolume(float volume) {
    audio_.musicVolume = volume;
}

void NullBackend::playEffect(unsigned, const std::string& fullPath, bool, float, float, float) {
    // Only the path is kept. The list is a log of starts, so stopping effects removes nothing from
    // it.
    audio_.effects.push_back(fullPath);
}

void NullBackend::stopEffect(unsigned) {}
void NullBackend::pauseAllEffects() {
    audio_.effectsPaused = true;
}
void NullBackend::resumeAllEffects() {
    audio_.effectsPaused = false;
}
void NullBackend::stopAllEffects() {}
void NullBackend::setEffectsVolume(float volume) {
    audio_.effectsVolume = volume;
}

double NullBackend::monotonicSeconds() {
    using namespace std::chrono;
    // The clock's starting point is unspecified; only differences between two readings mean
    // anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
