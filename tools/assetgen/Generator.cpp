/*
 * Turns a parsed manifest into files on disk. generate first checks the fonts, creates the output
 * folder, sets the caption font and deletes what the previous list names but the manifest no
 * longer does; then worker threads claim assets by index and pass them to makeAsset. The workers
 * share two atomic counters and, under a mutex, the first error text. The new list is written last
 * and only after a run without errors, so a failed run leaves the previous list in place.
 */
#include "Generator.h"

#include "Art.h"
#include "Canvas.h"
#include "SheetPacker.h"
#include "Synth.h"

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace assetgen {
namespace fs = std::filesystem;

namespace {

void makeAsset(const Asset& a, const fs::path& out) {
    fs::path target = out / a.name;
    fs::create_directories(target.parent_path());
    switch (a.kind) {
        case AssetKind::Image: {
            Canvas c(a.width, a.height);
            drawArt(c, a.art);
            c.writePng(target);
            break;
        }
        case AssetKind::Sheet: {
            std::vector<SheetFrame> frames;
            for (const Frame& f : a.frames) {
                auto canvas = std::make_unique<Canvas>(f.width, f.height);
                try {
                    drawArt(*canvas, f.art);
                } catch (const std::exception& e) {
                    // The worker's own handler adds only the asset name, so the frame name has to
                    // be put in here: the final text reads like: sheet name, frame name, cause.
                    throw std::runtime_error("frame \"" + f.name + "\": " + e.what());
                }
                frames.push_back({f.name, std::move(canvas)});
            }
            packSheet(frames, out / a.texture, target);
            break;
        }
        case AssetKind::Sound:
            writeMp3(synthesize(a.synth), target);
            break;
        case AssetKind::Font:
            if (!fs::exists(a.source))
                throw std::runtime_error("the font " + a.source +
                                         " is missing (is its Debian package installed?)");
            fs::copy_file(a.source, target, fs::copy_options::overwrite_existing);
            if (!a.licence.empty()) {
                if (!fs::exists(a.licence))
                    throw std::runtime_error("the licence file " + a.licence + " is missing");
                fs::copy_file(a.licence, out / a.licenceName, fs::copy_options::overwrite_existing);
            }
            break;
    }
}

// Compares names as exact strings. On a first run there is no list, the stream fails to open and
// the loop body does not run.
void removeStale(const Manifest& manifest, const fs::path& out) {
    fs::path listPath = out / ".assetgen-files";
    std::set<std::string> now;
    for (const std::string& f : manifest.fileNames())
        now.insert(f);
    std::ifstream in(listPath);
    std::string line;
    while (std::getline(in, line)) {
        // Only plain relative names stay inside the folder: "/x" would replace it, ".." leave it.
        if (line.empty() || now.count(line) || line.front() == '/' || line.find("..") != std::string::npos)
            continue;
        // The error_code form does not throw, so a file that is already gone or cannot be deleted
        // does not stop the run.
        std::error_code ec;
        fs::remove(out / line, ec);
    }
}

void writeList(const Manifest& manifest, const fs::path& out) {
    std::ofstream list(out / ".assetgen-files", std::ios::trunc);
    for (const std::string& f : manifest.fileNames())
        list << f << '\n';
}

}  // namespace

std::string captionFont(const Manifest& manifest) {
    for (const Asset& a : manifest.assets)
        if (a.kind == AssetKind::Font)
            return a.source;
    return "";
}

void generate(const Manifest& manifest, const fs::path& outDir, const GenerateOptions& options) {
    // The font is checked first: every caption needs it, and the message should name the package.
    for (const Asset& a : manifest.assets) {
        if (a.kind == AssetKind::Font && !fs::exists(a.source))
            throw std::runtime_error(a.name + ": the font " + a.source +
                                     " is missing (is its Debian package installed?)");
    }
    fs::create_directories(outDir);
    Canvas::setFontFile(captionFont(manifest));  // without a font, drawing a caption fails
    removeStale(manifest, outDir);

    std::atomic<size_t> next{0}, done{0};
    std::mutex errorMutex;
    std::string firstError;
    auto worker = [&] {
        for (;;) {
            // fetch_add gives out an index once, so no two workers make the same asset. With 3
            // assets, indexes 0 to 2 are work and any later index ends its thread.
            size_t i = next.fetch_add(1);
            if (i >= manifest.assets.size())
                return;
            const Asset& a = manifest.assets[i];
            try {
                makeAsset(a, outDir);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(errorMutex);
                if (firstError.empty())
                    firstError = a.name + ": " + e.what();
                // Moving the counter to the end stops new claims; the other workers still finish
                // the asset they are on.
                next = manifest.assets.size();
                return;
            }
            // The count comes from this thread's own increment, so no number is reported twice,
            // but calls may arrive out of order. The callback runs outside the try block and must
            // not throw, since an exception leaving a std::thread ends the program.
            size_t d = ++done;
            if (options.progress)
                options.progress(d, manifest.assets.size(), a.name);
        }
    };
    // A thread count of 0 becomes 1.
    unsigned n = std::max(1u, options.threads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back(worker);
    // After the joins no worker is left, so firstError can be read without the lock.
    for (auto& t : threads)
        t.join();
    if (!firstError.empty())
        throw std::runtime_error(firstError);
    writeList(manifest, outDir);
}

}  // namespace assetgen
