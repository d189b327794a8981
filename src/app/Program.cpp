#include "app/Program.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>

#include "app/DesktopLoop.h"
#include "app/DesktopSettings.h"
#include "app/Lifecycle.h"
#include "app/SaveCommands.h"
#include "app/Script.h"
#include "app/ScriptDriver.h"
#include "app/ScriptFile.h"
#include "bridge/HostShell.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/jni/JniHelper.h"
#include "game/GameManager.h"
#include "persistence/DataFolderLock.h"

namespace app {

namespace {

const char* const kBundledFont = "fonts/yasashisa_gothic_bold_font.ttf";

// Ends the process as the phone's system ends an app: no destructors, no saving on the way out
// (only the background sequence saves). The store is closed, though, so what it has written is
// folded from its log into the file: the file alone holds the latest progress.
[[noreturn]] void endProcess(int code) {
    engine::UserDefault::destroyInstance();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

bool prepareDataDir(const ProgramOptions& o) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (o.dataDir)
        files->setWritablePath(*o.dataDir);
    // An export reads what is there: a data folder that does not exist holds no save, and asking
    // for one must not leave an empty folder behind.
    if (o.mode == ProgramMode::SaveExport)
        return true;
    const std::string dir = files->getWritablePath();
    if (!engine::FileUtils::createDirectories(dir)) {
        std::fprintf(stderr, "pomuta: cannot create the data directory %s\n", dir.c_str());
        return false;
    }
    return true;
}

// The bundled font stands for the generated assets as a whole: a program without them would open
// on empty sprites, so it stops and says where it looked.
std::optional<std::string> bundledFont() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = files->fullPathForFilename(kBundledFont);
    if (!path.empty())
        return path;
    std::fprintf(stderr,
                 "pomuta: the game's pictures and sounds are missing (no %s under %s; looked beside the "
                 "program and in %s/assets). Build the project ('make play' generates them), or pass "
                 "--assets DIR.\n",
                 kBundledFont, files->getResourceRoot().c_str(),
                 engine::FileUtils::installedDataDir().c_str());
    return std::nullopt;
}

// After the clock is in place: the game state reads the clock when it is created.
void seedGame(const ProgramOptions& o) {
    if (o.seed)
        getGameManager()->seedRandom(*o.seed);
}

void startHost(const ProgramOptions& o, bool scripted) {
    if (o.host == HostMode::None)
        return;
    HostOptions host;
    if (o.hostJar)
        host.jarPath = *o.hostJar;
    host.scripted = scripted;
    // The JVM would otherwise take SIGTERM and SIGINT and end the process at once; left to SDL
    // they close the window the normal way, so the game goes to the background and saves.
    host.jvmOptions.emplace_back("-Xrs");
    if (!startHostShell(host))
        engine::log("app: playing without a host shell (ads, posts and remote values are off)");
}

int runScript(const ProgramOptions& o) {
    std::string readError;
    const std::optional<std::string> text = readScriptFile(o.scriptPath, readError);
    if (!text) {
        std::fprintf(stderr, "pomuta: %s\n", readError.c_str());
        return 2;
    }
    const ParsedScript script = parseScript(*text);
    if (!script.errors.empty()) {
        std::fputs(formatScriptErrors(o.scriptPath, script.errors).c_str(), stderr);
        return 2;
    }

    const std::optional<std::string> font = bundledFont();
    if (!font)
        return 1;
    engine::SdlBackendConfig config;
    config.headless = true;
    config.fallbackFont = *font;
    std::string error;
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::create(config, error);
    if (!backend) {
        std::fprintf(stderr, "pomuta: %s\n", error.c_str());
        return 1;
    }
    engine::SdlBackend* sdl = backend.get();
    engine::Director::getInstance()->setBackend(std::move(backend));
    startHost(o, true);

    const int32_t start = o.startTime ? *o.startTime : static_cast<int32_t>(std::time(nullptr));
    std::unique_ptr<Lifecycle> lifecycle = makeGameLifecycle();
    ScriptDriver driver(sdl, *lifecycle, start);
    seedGame(o);
    if (!lifecycle->launch()) {
        std::fprintf(stderr, "pomuta: the game did not start\n");
        return 1;
    }
    const ScriptResult result = driver.run(script.commands, o.scriptPath);
    if (result.exitCode != 0)
        std::fprintf(stderr, "%s\n", result.error.c_str());
    return result.exitCode;
}

// The JVM starts on a thread of its own while the window opens: the two take about as long and
// need nothing from each other. The thread leaves the JVM before it ends; the main thread joins
// it before any game code runs, so the game sees a host that is simply there.
std::thread startHostBeside(const ProgramOptions& o) {
    return std::thread([&o] {
        startHost(o, false);
        if (JavaVM* vm = engine::JniHelper::getJavaVM())
            vm->DetachCurrentThread();
    });
}

int runWindow(const ProgramOptions& o) {
    const std::string settingsPath = DesktopSettings::defaultPath();
    std::vector<std::string> warnings;
    DesktopSettings settings = DesktopSettings::load(settingsPath, &warnings);
    for (const auto& w : warnings)
        engine::log("app: " + w);

    const std::optional<std::string> font = bundledFont();
    if (!font)
        return 1;
    engine::SdlBackendConfig config;
    config.scale = o.scale ? *o.scale : settings.scale.value_or(0.0);
    config.windowX = settings.windowX;
    config.windowY = settings.windowY;
    config.fallbackFont = *font;
    std::thread host = startHostBeside(o);
    std::string error;
    std::unique_ptr<engine::SdlBackend> backend = engine::SdlBackend::create(config, error);
    host.join();
    if (!backend) {
        std::fprintf(stderr, "pomuta: %s\n", error.c_str());
        return 1;
    }
    engine::SdlBackend* sdl = backend.get();
    engine::logDetail("app: drawing with the " + sdl->rendererName() + " renderer");
    engine::Director::getInstance()->setBackend(std::move(backend));

    std::unique_ptr<Lifecycle> lifecycle = makeGameLifecycle();
    DesktopLoop loop(*sdl, *lifecycle, settings, settingsPath, o.startTime);
    if (o.quitAfterFrames)
        loop.quitAfterFrames(*o.quitAfterFrames);
    seedGame(o);
    if (!lifecycle->launch()) {
        std::fprintf(stderr, "pomuta: the game did not start\n");
        return 1;
    }
    const int code = loop.run();
    // Close the window and the audio device before the process goes.
    engine::Director::getInstance()->setBackend(std::make_unique<engine::NullBackend>());
    return code;
}

}  // namespace

void runProgram(const ProgramOptions& o) {
    if (o.assetsDir)
        engine::FileUtils::getInstance()->setResourceRoot(*o.assetsDir);
    if (!prepareDataDir(o))
        endProcess(1);

    // One game per data folder: a second one would interleave its saves with the first's.
    std::unique_ptr<DataFolderLock> folderLock;
    if (o.mode == ProgramMode::Script || o.mode == ProgramMode::Play) {
        std::string why;
        folderLock = DataFolderLock::acquire(engine::FileUtils::getInstance()->getWritablePath(), &why);
        if (!folderLock) {
            std::fprintf(stderr, "pomuta: %s; close it first, or pass another --data-dir\n", why.c_str());
            endProcess(1);
        }
    }

    switch (o.mode) {
        case ProgramMode::SaveExport:
            endProcess(exportSaveCommand(o.saveFile));
        case ProgramMode::SaveImport:
            endProcess(importSaveCommand(o.saveFile));
        case ProgramMode::Script:
            endProcess(runScript(o));
        case ProgramMode::Play:
            endProcess(runWindow(o));
    }
    endProcess(1);
}

}  // namespace app
