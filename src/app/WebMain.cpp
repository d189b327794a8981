// The pomuta program in a browser page. The page's loader (host/web/pomuta-loader.js) turns the
// query into a command line, mounts the player's save folder from the browser's persistent
// storage before this runs, and calls the functions exported below for what the page sees and
// SDL does not: the page leaving (pagehide, freeze) and returning, the browser's back gesture.
//
// The frame loop is the desktop one: the browser calls DesktopLoop::step() once per animation
// frame instead of the loop waiting between frames itself. Nothing here blocks. There is no JVM
// in the page: the page's JavaScript host shell answers the host operations (none with
// host=none); each successful save is handed to the loader, which copies the folder into the
// browser's storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/DesktopLoop.h"
#include "app/DesktopSettings.h"
#include "app/Lifecycle.h"
#include "app/SceneDump.h"
#include "bridge/HostShell.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NodeSnapshot.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "game/GameManager.h"
#include "game/StateDump.h"
#include "persistence/SaveTransfer.h"

#include <nlohmann/json.hpp>

// The loader's side of the page API (host/web/pomuta-loader.js installs these on Module). The
// bodies are JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(void, pomuta_js_first_frame, (), { if (Module.pomutaFirstFrame) Module.pomutaFirstFrame(); });
EM_JS(void, pomuta_js_failed, (const char* message), {
    if (Module.pomutaFailed) Module.pomutaFailed(UTF8ToString(message));
});
EM_JS(void, pomuta_js_saved, (), { if (Module.pomutaSaved) Module.pomutaSaved(); });
// --host none: the page's host shell answers nothing, as no JVM does on the desktop.
EM_JS(void, pomuta_js_drop_host, (), { delete Module.pomutaHost; });
// clang-format on

namespace {

const char* const kBundledFont = "fonts/yasashisa_gothic_bold_font.ttf";

// The page lives until it is closed: the loop and the game are never torn down.
struct Page {
    engine::SdlBackend* backend = nullptr;
    std::unique_ptr<app::Lifecycle> lifecycle;
    std::unique_ptr<app::DesktopLoop> loop;
    bool firstFrame = false;
    // After an import the game stops until the page reloads: it must not save over the imported
    // file what it still holds of the old one.
    bool stopped = false;
    std::string reply;  // the last JSON handed to the page; valid until the next call
};

Page& page() {
    static Page* p = new Page();
    return *p;
}

void frame(void*) {
    Page& p = page();
    if (p.stopped || !p.loop || !p.loop->step())
        return;
    if (!p.firstFrame) {
        p.firstFrame = true;
        pomuta_js_first_frame();
    }
}

void fail(const std::string& message) {
    std::fprintf(stderr, "pomuta: %s\n", message.c_str());
    pomuta_js_failed(message.c_str());
}

}  // namespace

extern "C" {

/// Handles the events SDL has queued now, without drawing: the loader calls it from its own
/// visibility handler, where the page may get no further animation frame to see them.
EMSCRIPTEN_KEEPALIVE void pomuta_pump() {
    Page& p = page();
    if (p.stopped || !p.loop)
        return;
    engine::DesktopEvent e;
    while (p.backend->pollEvent(e))
        p.loop->handle(e);
}

/// The page is going away or being frozen: the game leaves (and saves) now.
EMSCRIPTEN_KEEPALIVE void pomuta_leave() {
    pomuta_pump();
    if (!page().stopped && page().loop)
        page().loop->handle({engine::DesktopEvent::Kind::Background, {}});
}

/// The page is shown again after pomuta_leave (a frozen or cached page coming back).
EMSCRIPTEN_KEEPALIVE void pomuta_return() {
    pomuta_pump();
    if (!page().stopped && page().loop)
        page().loop->handle({engine::DesktopEvent::Kind::Foreground, {}});
}

/// The browser's back gesture: the game's back key.
EMSCRIPTEN_KEEPALIVE void pomuta_back() {
    if (!page().stopped && page().loop)
        page().loop->handle({engine::DesktopEvent::Kind::Back, {}});
}

/// 1 while the game is in the background.
EMSCRIPTEN_KEEPALIVE int pomuta_in_background() {
    return page().loop && page().loop->inBackground() ? 1 : 0;
}

/// The headless driver's `state` JSON.
EMSCRIPTEN_KEEPALIVE const char* pomuta_state() {
    page().reply = dumpGameState();
    return page().reply.c_str();
}

/// The headless driver's `dump` JSON of the running scene.
EMSCRIPTEN_KEEPALIVE const char* pomuta_dump() {
    page().reply = app::sceneToJson(engine::snapshotTree(engine::Director::getInstance()->getRunningScene()));
    return page().reply.c_str();
}

/// Writes a copy of the save (as last flushed) to `path` in the page's file system; "" when done,
/// else the sentence for the player.
EMSCRIPTEN_KEEPALIVE const char* pomuta_save_export(const char* path) {
    std::string error;
    page().reply = exportSave(path, &error) ? std::string() : error;
    return page().reply.c_str();
}

/// Replaces the save with the file at `path` after the same checks as `pomuta save import`, the
/// current save kept aside first. When it succeeds the game stops (the page then stores the
/// folder and reloads); the answer is {"error": ...} or {"keptAside": ...}.
EMSCRIPTEN_KEEPALIVE const char* pomuta_save_import(const char* path) {
    Page& p = page();
    std::string error;
    std::string keptAside;
    nlohmann::json reply;
    // The game's latest progress goes into the save that is kept aside.
    if (p.loop && !p.stopped)
        engine::UserDefault::getInstance()->flush();
    if (importSave(path, &error, &keptAside)) {
        p.stopped = true;
        emscripten_cancel_main_loop();
        reply["keptAside"] = keptAside;
    } else {
        reply["error"] = error;
    }
    p.reply = reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return p.reply.c_str();
}

/// Benchmarks: runs `frames` frames of 1/60 s back to back (update and draw, each drawing
/// finished by the GPU before the next) and answers the mean milliseconds of one.
EMSCRIPTEN_KEEPALIVE double pomuta_frame_cost(int frames) {
    engine::Director* director = engine::Director::getInstance();
    const double start = emscripten_get_now();
    for (int i = 0; i < frames; ++i) {
        director->runFrame(1.0f / 60.0f);
        director->drawFrame();
        // clang-format off
        EM_ASM({ if (typeof GLctx !== 'undefined' && GLctx) GLctx.finish(); });
        // clang-format on
    }
    return frames > 0 ? (emscripten_get_now() - start) / frames : 0.0;
}

}  // extern "C"

int main(int argc, char** argv) {
    app::CommandLineResult parsed = app::parseCommandLine(argc, argv);
    if (!parsed.options) {
        fail(parsed.output);
        return parsed.exitCode == 0 ? 0 : 2;
    }
    const app::ProgramOptions& o = *parsed.options;
    if (o.mode != app::ProgramMode::Play) {
        fail("the page only plays the game (no script, no save transfer)");
        return 2;
    }

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(o.assetsDir ? *o.assetsDir : "/assets");
    if (o.dataDir)
        files->setWritablePath(*o.dataDir);
    if (!engine::FileUtils::createDirectories(files->getWritablePath())) {
        fail("cannot create the save folder " + files->getWritablePath());
        return 1;
    }
    engine::UserDefault::setFlushObserver([] {
        if (!page().stopped)
            pomuta_js_saved();
    });
    if (o.host == app::HostMode::None) {
        pomuta_js_drop_host();
    } else {
        HostOptions host;
        host.dataDir = files->getWritablePath();
        startHostShell(host);
    }

    engine::SdlBackendConfig config;
    config.fallbackFont = files->fullPathForFilename(kBundledFont);
    if (config.fallbackFont.empty()) {
        fail(std::string{"the game's assets are missing ("} + kBundledFont + " not under " +
             files->getResourceRoot() + ")");
        return 1;
    }
    std::string error;
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::create(config, error);
    if (!backend) {
        fail(error);
        return 1;
    }
    Page& p = page();
    p.backend = backend.get();
    engine::logDetail("app: drawing with the " + p.backend->rendererName() + " renderer");
    engine::Director::getInstance()->setBackend(std::move(backend));

    p.lifecycle = app::makeGameLifecycle();
    // No settings file: the page keeps no window placement, and the mute keys last a visit.
    p.loop = std::make_unique<app::DesktopLoop>(*p.backend, *p.lifecycle, app::DesktopSettings{},
                                                std::string{}, o.startTime);
    if (o.seed)
        getGameManager()->seedRandom(*o.seed);
    if (!p.lifecycle->launch()) {
        fail("the game did not start");
        return 1;
    }
    // Animation frames: the browser paces the loop and stops it while the page is hidden.
    emscripten_set_main_loop_arg(frame, nullptr, 0, false);
    return 0;
}
