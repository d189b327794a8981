#include "app/DesktopLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Lifecycle.h"
#include "bridge/HostShell.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "game/Clock.h"

namespace app {

namespace {

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

double monotonicNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

const char* const kKeysHint = "M 音楽  ·  E 効果音  ·  F12 スクリーンショット  ·  Esc 戻る";

// A little under 1/30 s, so that 60 Hz steps alternate between drawing and not.
constexpr double kSoftwareDrawSeconds = 1.0 / 30 - 0.004;

// A longer gap (the window was dragged, the machine slept) is not played back as one giant step.
constexpr double kMaxFrameSeconds = 0.25;
constexpr double kStoreNoticeSeconds = 8.0;
// A failed save at close keeps the window this long with the notice, unless the player clicks,
// presses Escape or closes it again: long enough to read, never a window that will not go.
constexpr double kCloseNoticeSeconds = 6.0;
}  // namespace

DesktopLoop::DesktopLoop(engine::SdlBackend& backend, Lifecycle& lifecycle, DesktopSettings settings,
                         std::string settingsPath, std::optional<int32_t> startTime)
    : backend_(backend),
      lifecycle_(lifecycle),
      settings_(settings),
      settingsPath_(std::move(settingsPath)),
      startTime_(startTime) {
    backend_.setMusicMuted(settings_.musicMuted);
    backend_.setEffectsMuted(settings_.effectsMuted);
    // A still picture is not drawn again (the title costs next to nothing); the game itself
    // still steps 60 times a second. POMUTA_DRAW_EVERY_FRAME=1 draws every frame, the old way,
    // for comparing the cost.
    const char* everyFrame = std::getenv("POMUTA_DRAW_EVERY_FRAME");
    engine::Director::getInstance()->setRedrawOnlyWhenChanged(
        !(everyFrame && std::string{everyFrame} == "1"));
    clockOrigin_ = backend_.monotonicSeconds();
    lastFrame_ = clockOrigin_;
    if (startTime_) {
        setNowSource([this] {
            const double t = static_cast<double>(*startTime_) + (backend_.monotonicSeconds() - clockOrigin_);
            return static_cast<int32_t>(std::min(t, 2147483647.0));
        });
    }
}

DesktopLoop::~DesktopLoop() {
    engine::Director::getInstance()->setRedrawOnlyWhenChanged(false);
    if (startTime_)
        setNowSource({});
}

void DesktopLoop::saveSettings() {
    if (settingsPath_.empty())
        return;
    std::string error;
    if (!settings_.save(settingsPath_, &error))
        engine::logOnce("settings-save", "app: settings not saved: " + error);
}

void DesktopLoop::toggleMusic() {
    settings_.musicMuted = !settings_.musicMuted;
    backend_.setMusicMuted(settings_.musicMuted);
    backend_.showNotice(settings_.musicMuted ? "音楽 オフ (M)" : "音楽 オン (M)");
    saveSettings();
}

void DesktopLoop::toggleEffects() {
    settings_.effectsMuted = !settings_.effectsMuted;
    backend_.setEffectsMuted(settings_.effectsMuted);
    backend_.showNotice(settings_.effectsMuted ? "効果音 オフ (E)" : "効果音 オン (E)");
    saveSettings();
}

void DesktopLoop::enterBackground() {
    if (background_)
        return;
    background_ = true;
    engine::Director::getInstance()->cancelTouch();
    lifecycle_.enterBackground();
}

std::string DesktopLoop::screenshotFolder(const std::string& dataDir) {
    namespace fs = std::filesystem;
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    const std::string home = env("HOME");
    std::string pictures = env("XDG_PICTURES_DIR");
    if (pictures.empty()) {
        // The user-dirs file: lines like XDG_PICTURES_DIR="$HOME/Pictures".
        const std::string config = !env("XDG_CONFIG_HOME").empty() ? env("XDG_CONFIG_HOME")
                                   : !home.empty()                 ? home + "/.config"
                                                                   : std::string{};
        std::ifstream dirs(config.empty() ? std::string{} : config + "/user-dirs.dirs");
        std::string line;
        const std::string key = "XDG_PICTURES_DIR=";
        while (std::getline(dirs, line)) {
            if (line.rfind(key, 0) != 0)
                continue;
            std::string value = line.substr(key.size());
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (value.rfind("$HOME", 0) == 0)
                value = home.empty() ? std::string{} : home + value.substr(5);
            pictures = value;
        }
    }
    std::error_code ec;
    // The home folder itself is what the user-dirs tools answer for "not set".
    const bool usable = !pictures.empty() && pictures.front() == '/' && fs::is_directory(pictures, ec) &&
                        !(!home.empty() && fs::equivalent(pictures, home, ec));
    std::string folder = usable ? pictures : dataDir;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

void DesktopLoop::takeScreenshot() {
    namespace fs = std::filesystem;
    char stamp[32];
    const std::time_t t = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    const std::string dataDir = engine::FileUtils::getInstance()->getWritablePath();
    const std::string dir = screenshotFolder(dataDir);
    engine::FileUtils::createDirectories(dir);
    std::string path = dir + "pomuta-" + stamp + ".png";
    std::error_code ec;
    for (int n = 2; fs::exists(path, ec) && n < 100; ++n)
        path = dir + "pomuta-" + stamp + "-" + std::to_string(n) + ".png";
    backend_.captureNextFrame(path);
    engine::Director* director = engine::Director::getInstance();
    director->setNeedsRedraw();
    if (background_)
        director->drawFrame();
}

void DesktopLoop::handle(const engine::DesktopEvent& e) {
    engine::Director* director = engine::Director::getInstance();
    using Kind = engine::DesktopEvent::Kind;
    switch (e.kind) {
        case Kind::TouchBegan:
            if (!background_)
                director->touchBegan(e.pos);
            break;
        case Kind::TouchMoved:
            if (!background_)
                director->touchMoved(e.pos);
            break;
        case Kind::TouchEnded:
            if (!background_)
                director->touchEnded(e.pos);
            break;
        case Kind::TouchCancelled:
            director->cancelTouch();
            break;
        case Kind::Back:
            if (!background_) {
                director->keyPressed(engine::KeyCode::BACK);
                director->keyReleased(engine::KeyCode::BACK);
            }
            break;
        case Kind::Wheel:
            if (!background_)
                director->scrollWheel(e.pos, e.amount);
            break;
        case Kind::LineUp:
        case Kind::LineDown:
        case Kind::PageUp:
        case Kind::PageDown:
        case Kind::Home:
        case Kind::End:
            if (!background_) {
                static constexpr engine::ScrollKey keys[] = {
                    engine::ScrollKey::LINE_UP,   engine::ScrollKey::LINE_DOWN, engine::ScrollKey::PAGE_UP,
                    engine::ScrollKey::PAGE_DOWN, engine::ScrollKey::HOME,      engine::ScrollKey::END};
                director->scrollKey(keys[static_cast<int>(e.kind) - static_cast<int>(Kind::LineUp)], e.pos);
            }
            break;
        case Kind::ToggleMusic:
            toggleMusic();
            break;
        case Kind::ToggleEffects:
            toggleEffects();
            break;
        case Kind::Background:
            enterBackground();
            break;
        case Kind::Foreground:
            if (background_) {
                background_ = false;
                lifecycle_.enterForeground();
                lastFrame_ = backend_.monotonicSeconds();
            }
            break;
        case Kind::Quit:
            // Closing the window is leaving the game: the background sequence saves it.
            enterBackground();
            running_ = false;
            closed_ = true;
            break;
        case Kind::Screenshot:
            takeScreenshot();
            break;
        case Kind::Redraw:
            director->setNeedsRedraw();
            if (background_)
                director->drawFrame();
            break;
    }
}

void DesktopLoop::showStoreNotices() {
    const double now = backend_.monotonicSeconds();
    std::vector<std::string> notices = engine::UserDefault::takeNotices();
    if (!notices.empty()) {
        // The newest says the most; all of them are in the log.
        backend_.showNotice("セーブ: " + notices.back(), kStoreNoticeSeconds);
        storeNoticeUntil_ = now + kStoreNoticeSeconds;
        return;
    }
    // While saving is off the window keeps saying so, until it is on again.
    if (now < storeNoticeUntil_)
        return;
    const engine::UserDefault::Status status = engine::UserDefault::getInstance()->status();
    if (!status.saving) {
        backend_.showNotice("セーブ オフ: " + status.reason, kStoreNoticeSeconds);
        storeNoticeUntil_ = now + kStoreNoticeSeconds;
    }
}

int DesktopLoop::sayWhyNotSavedAtClose() {
    std::vector<std::string> notices = engine::UserDefault::takeNotices();
    // Good news needs no wait.
    notices.erase(std::remove(notices.begin(), notices.end(), engine::UserDefault::kSavingWorksAgain),
                  notices.end());
    const engine::UserDefault::Status status = engine::UserDefault::getInstance()->status();
    if (status.saving && notices.empty())
        return 0;
    // The store has written the why to stderr already; the window says it before it goes.
    const std::string text =
        !status.saving ? "セーブできませんでした: " + status.reason : "セーブ: " + notices.back();
    backend_.showNotice(text, kCloseNoticeSeconds);
    const int code = status.saving ? 0 : 1;
    // A close by quitAfterFrames has nobody to read it.
    if (quitAfterFrames_ > 0)
        return code;
    engine::Director* director = engine::Director::getInstance();
    const double until = backend_.monotonicSeconds() + kCloseNoticeSeconds;
    using Kind = engine::DesktopEvent::Kind;
    bool dismissed = false;
    director->setNeedsRedraw();
    while (!dismissed && backend_.monotonicSeconds() < until) {
        engine::DesktopEvent e;
        while (!dismissed && backend_.pollEvent(e)) {
            dismissed = e.kind == Kind::Quit || e.kind == Kind::TouchEnded || e.kind == Kind::Back;
            if (e.kind == Kind::Redraw)
                director->setNeedsRedraw();
        }
        if (dismissed)
            break;
        director->drawFrame();
        backend_.waitForNextFrame();
    }
    return code;
}

void DesktopLoop::frame(double dt) {
    engine::Director* director = engine::Director::getInstance();
    showStoreNotices();
    if (hostTakeAdEnded())
        lifecycle_.videoAdEnded();
    director->runFrame(static_cast<float>(dt));
    const double now = backend_.monotonicSeconds();
    // The keys are named on the first scene only (the title), small, along its lower edge.
    if (firstScene_ == nullptr && framesRun_ == 0 && director->getRunningScene()) {
        firstScene_ = director->getRunningScene();
        backend_.setHint(kKeysHint);
    } else if (firstScene_ != nullptr && director->getRunningScene() != firstScene_) {
        firstScene_ = nullptr;
        backend_.setHint("");
    }
    // Where the CPU computes every pixel, a moving picture is drawn 30 times a second; the game
    // still steps 60 times. A still one is not drawn at all.
    if (director->isRedrawOnlyWhenChanged() && backend_.drawsInSoftware() &&
        now - lastDrawAt_ < kSoftwareDrawSeconds)
        return;
    if (director->drawFrame())
        lastDrawAt_ = now;
}

bool DesktopLoop::step() {
    engine::DesktopEvent e;
    while (running_ && backend_.pollEvent(e))
        handle(e);
    if (!running_ || background_)
        return false;
    const double now = backend_.monotonicSeconds();
    const double dt = std::clamp(now - lastFrame_, 0.0, kMaxFrameSeconds);
    lastFrame_ = now;
    frame(dt);
    ++framesRun_;
    return true;
}

int DesktopLoop::run() {
    engine::DesktopEvent e;
    lastFrame_ = backend_.monotonicSeconds();
    while (running_) {
        if (background_) {
            // Nothing moves while the game is away; sleep in the event queue.
            if (!backend_.waitEvent(e))
                break;
            handle(e);
            continue;
        }
        if (!step())
            continue;
        if (quitAfterFrames_ > 0) {
            if (backend_.framesPresented() == 1 && firstFrameAt_ == 0) {
                firstFrameAt_ = monotonicNow();
                firstFrameResidentKiB_ = residentKiB();
            }
            // Counted in game frames: a still picture is presented once only.
            if (framesRun_ >= quitAfterFrames_) {
                engine::DesktopEvent quit{engine::DesktopEvent::Kind::Quit, {}};
                handle(quit);
                std::printf("pomuta: first frame at monotonic %.6f s, resident %ld KiB then\n", firstFrameAt_,
                            firstFrameResidentKiB_);
                continue;
            }
        }
        backend_.waitForNextFrame();
    }
    const int code = closed_ ? sayWhyNotSavedAtClose() : 0;
    const engine::WindowPlacement place = backend_.windowPlacement();
    settings_.scale = std::round(place.scale * 1000) / 1000;
    settings_.windowX = place.x;
    settings_.windowY = place.y;
    saveSettings();
    return code;
}

}  // namespace app
