#include "app/DesktopLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "app/Lifecycle.h"
#include "bridge/HostShell.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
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

// A longer gap (the window was dragged, the machine slept) is not played back as one giant step.
constexpr double kMaxFrameSeconds = 0.25;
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
        case Kind::Back:
            if (!background_) {
                director->keyPressed(engine::KeyCode::BACK);
                director->keyReleased(engine::KeyCode::BACK);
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
            break;
        case Kind::Screenshot: {
            char stamp[32];
            const std::time_t t = std::time(nullptr);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
            const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
            engine::FileUtils::createDirectories(dir);
            backend_.captureNextFrame(dir + "screenshot-" + stamp + ".png");
            if (background_)
                director->drawFrame();
            break;
        }
        case Kind::Redraw:
            if (background_)
                director->drawFrame();
            break;
    }
}

void DesktopLoop::frame(double dt) {
    engine::Director* director = engine::Director::getInstance();
    if (hostTakeAdEnded())
        lifecycle_.videoAdEnded();
    director->runFrame(static_cast<float>(dt));
    director->drawFrame();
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
            if (backend_.framesPresented() == 1) {
                firstFrameAt_ = monotonicNow();
                firstFrameResidentKiB_ = residentKiB();
            }
            if (backend_.framesPresented() >= static_cast<uint64_t>(quitAfterFrames_)) {
                engine::DesktopEvent quit{engine::DesktopEvent::Kind::Quit, {}};
                handle(quit);
                std::printf("pomuta: first frame at monotonic %.6f s, resident %ld KiB then\n", firstFrameAt_,
                            firstFrameResidentKiB_);
                continue;
            }
        }
        backend_.waitForNextFrame();
    }
    const engine::WindowPlacement place = backend_.windowPlacement();
    settings_.scale = std::round(place.scale * 1000) / 1000;
    settings_.windowX = place.x;
    settings_.windowY = place.y;
    saveSettings();
    return 0;
}

}  // namespace app
