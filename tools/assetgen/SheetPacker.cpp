/*
 * Trims the drawn frames, lays them out on shelves, copies them into one texture and describes the
 * result in a plist. trimOf comes first because the layout needs the trimmed sizes, and its parity
 * rule keeps the integer offsets exact. The layout visits the frames by height through an index
 * array but stores results at the original index, so frames, trims and sheet.frames line up
 * throughout. The size limit is checked before the texture is created or any file is written.
 */
#include "SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <sstream>
#include <stdexcept>

namespace assetgen {
namespace {

// Added to the right of and below a frame, so the texture's left and top edges have no gap.
constexpr int kPadding = 2;

// In source pixels, with y counted downwards from the top.
struct Trim {
    int x, y, w, h;
};

// The smallest rectangle holding every pixel with some alpha, widened by a pixel where needed so
// that the offset from the source centre is a whole number.
Trim trimOf(const Canvas& c) {
    cairo_surface_t* s = c.surface();
    // cairo may still hold pending drawing; the flush has to come before the pixels are read
    // directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int w = c.width(), h = c.height();
    // The bounds start inverted so that the first visible pixel sets all four; maxX still being -1
    // afterwards means that nothing was drawn.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // Alpha is the top byte of a 32-bit pixel. Rows are found by the stride in bytes,
            // which may be larger than four times the width.
            if ((row[x] >> 24) != 0) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0) {  // nothing drawn: keep a small transparent rect in the middle
        minX = std::max(0, w / 2 - 1);
        maxX = std::min(w - 1, minX + 1);
        minY = std::max(0, h / 2 - 1);
        maxY = std::min(h - 1, minY + 1);
    }
    Trim t{minX, minY, maxX - minX + 1, maxY - minY + 1};
    // In a source 10 wide, a trim 5 wide has its centre half a pixel off, so it grows to 6. An odd
    // difference means the trim is narrower than the source, so if the right side has no room, the
    // left side does.
    if ((w - t.w) % 2 != 0) {
        if (t.x + t.w < w)
            ++t.w;
        else {
            --t.x;
            ++t.w;
        }
    }
    if ((h - t.h) % 2 != 0) {
        if (t.y + t.h < h)
            ++t.h;
        else {
            --t.y;
            ++t.h;
        }
    }
    return t;
}

std::string rect(int x, int y, int w, int h) {
    std::ostringstream s;
    s << "{{" << x << ',' << y << "},{" << w << ',' << h << "}}";
    return s.str();
}

std::string pair(int a, int b) {
    std::ostringstream s;
    s << '{' << a << ',' << b << '}';
    return s.str();
}

}  // namespace

PackedSheet packSheet(const std::vector<SheetFrame>& frames, const std::filesystem::path& texturePath,
                      const std::filesystem::path& plistPath) {
    PackedSheet sheet;
    std::vector<Trim> trims;
    long long area = 0;
    int widest = 0;
    for (const SheetFrame& f : frames) {
        Trim t = trimOf(*f.picture);
        trims.push_back(t);
        // The sum is 64-bit so that many large frames do not overflow it.
        area += static_cast<long long>(t.w + kPadding) * (t.h + kPadding);
        widest = std::max(widest, t.w + kPadding);
    }
    // The factor leaves slack for the gaps that shelves waste, and the widest frame sets the lower
    // bound so that each frame fits on an empty shelf. An area of 10000 gives 115, which the next
    // line rounds up to 128, a multiple of 16.
    int width = std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.15)));
    width = (width + 15) / 16 * 16;

    // Shelves, tallest first; ties by name so the layout never depends on anything else.
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (trims[a].h != trims[b].h)
            return trims[a].h > trims[b].h;
        return frames[a].name < frames[b].name;
    });
    sheet.frames.resize(frames.size());
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const Trim& t = trims[i];
        // The trailing padding is not counted: at width 64, a second frame 30 wide starts at 32
        // and fits, while a third would start at 64 and opens a new shelf.
        if (x + t.w > width) {
            x = 0;
            y += shelf + kPadding;
            shelf = 0;
        }
        PackedFrame& p = sheet.frames[i];
        p.name = frames[i].name;
        p.x = x;
        p.y = y;
        p.width = t.w;
        p.height = t.h;
        p.trimX = t.x;
        p.trimY = t.y;
        p.sourceWidth = frames[i].picture->width();
        p.sourceHeight = frames[i].picture->height();
        // Works on doubled centres to stay in integers. Source width 10, trim at 4 and 4 wide: (8
        // + 4 - 10) / 2 = 1, the distance from centre 5 to centre 6.
        p.offsetX = (2 * t.x + t.w - p.sourceWidth) / 2;
        // The sign is flipped because y points up here: a trim 4 high at the top of a source 10
        // high gives (10 - 0 - 4) / 2 = 3.
        p.offsetY = (p.sourceHeight - 2 * t.y - t.h) / 2;
        x += t.w + kPadding;
        shelf = std::max(shelf, t.h);
    }
    sheet.width = width;
    sheet.height = y + shelf;
    if (sheet.width > 4096 || sheet.height > 4096)
        throw std::runtime_error("frame sheet " + plistPath.filename().string() + " exceeds 4096 pixels");

    Canvas texture(sheet.width, sheet.height);
    cairo_t* cr = texture.cr();
    // SOURCE copies colour and alpha as they are instead of blending them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < frames.size(); ++i) {
        const PackedFrame& p = sheet.frames[i];
        // Shifts the source so that its trimmed corner lands on the frame's place: with x 20 and
        // trimX 5 the picture starts at 15. The rectangle then limits the copy to the trimmed
        // part, which protects the neighbours.
        cairo_set_source_surface(cr, frames[i].picture->surface(), p.x - p.trimX, p.y - p.trimY);
        cairo_rectangle(cr, p.x, p.y, p.width, p.height);
        cairo_fill(cr);
    }
    texture.writePng(texturePath);

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        << "    <key>frames</key>\n    <dict>\n";
    for (const PackedFrame& p : sheet.frames) {
        xml << "        <key>" << p.name << "</key>\n        <dict>\n"
            << "            <key>frame</key>\n            <string>" << rect(p.x, p.y, p.width, p.height)
            << "</string>\n"
            << "            <key>offset</key>\n            <string>" << pair(p.offsetX, p.offsetY)
            << "</string>\n"
            << "            <key>rotated</key>\n            <false/>\n"
            << "            <key>sourceColorRect</key>\n            <string>"
            << rect(p.trimX, p.trimY, p.width, p.height) << "</string>\n"
            << "            <key>sourceSize</key>\n            <string>"
            << pair(p.sourceWidth, p.sourceHeight) << "</string>\n"
            << "        </dict>\n";
    }
    std::string tex = texturePath.filename().string();
    xml << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
        << "        <key>format</key>\n        <integer>2</integer>\n"
        << "        <key>realTextureFileName</key>\n        <string>" << tex << "</string>\n"
        << "        <key>size</key>\n        <string>" << pair(sheet.width, sheet.height) << "</string>\n"
        << "        <key>textureFileName</key>\n        <string>" << tex << "</string>\n"
        << "    </dict>\n</dict>\n</plist>\n";
    std::ofstream out(plistPath, std::ios::binary | std::ios::trunc);
    out << xml.str();
    if (!out)
        throw std::runtime_error("cannot write " + plistPath.string());
    return sheet;
}

}  // namespace assetgen
