#pragma once
// The scene runner: owns the backend, the running scene, the scheduler, the action manager and the
// event dispatcher, and advances the world one frame at a time. The frame clock is stepped: a frame
// advances exactly by the dt its caller passes (the desktop loop passes the frame interval, the
// script driver and tests do the same), so runs are reproducible frame for frame.
//
// A frame (runFrame): pending scene switch, then, unless paused, actions, per-frame updates and
// timed callbacks; then the autorelease pool is drained. Drawing is separate (drawFrame), so a
// headless run draws only when it wants pixels.
//
// Input: touches and keys are injected between frames in design points (640 x 1136, origin lower
// left) and dispatched at once to the event listeners.
//
// Main thread only. The instance lives for the whole process.

#include <cstdint>
#include <memory>

#include "engine/Geometry.h"

namespace engine {

class ActionManager;
class AudioEngine;
class Backend;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class ScrollView;
class TextureCache;
class Touch;

enum class KeyCode { BACK, MENU, OTHER };

/// The desktop's scrolling keys: Up/Down, PageUp/PageDown, Home/End.
enum class ScrollKey { LINE_UP, LINE_DOWN, PAGE_UP, PAGE_DOWN, HOME, END };

class Director {
public:
    static Director* getInstance();

    // --- Platform -------------------------------------------------------------------------------
    /// Installs the backend (a null backend is in place until then); do it before building
    /// scenes. Textures loaded through the previous backend load again on their next use, and
    /// labels measure again when they are next drawn.
    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend() const { return backend_.get(); }

    /// The design resolution: 640 x 1136 unless changed; exact fit onto the frame.
    void setDesignResolutionSize(const Size& size);
    const Size& getDesignSize() const { return designSize_; }
    /// The output's size in pixels, for converting pointer positions.
    void setFrameSize(const Size& pixels) { frameSize_ = pixels; }
    /// A pointer position in frame pixels (origin top left) as design points (origin lower left).
    Vec2 convertFrameToDesign(const Vec2& pixel) const;

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    // --- Scenes ---------------------------------------------------------------------------------
    /// Runs the first scene at once (it enters the stage now). With a scene running already,
    /// the same as replaceScene.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the end of the current frame (or, between frames, of the
    /// next one): after that frame's updates the old scene exits, is cleaned up and released, the
    /// new one enters. A transition (TransitionFade) is a scene that runs both for its duration.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    /// Drops the running and pending scene, every frame callback, action and event listener
    /// (tests and shutdown).
    void end();

    // --- Frames ---------------------------------------------------------------------------------
    /// One frame advancing the clock by dt seconds.
    void runFrame(float dt);
    /// runFrame with the animation interval.
    void stepFrame() { runFrame(static_cast<float>(interval_)); }
    /// Draws the running scene through the backend; returns whether a frame was drawn. With
    /// redraw-on-change on, a frame whose picture equals the last drawn one is not drawn again
    /// unless a redraw was asked for or the backend's overlay changed.
    bool drawFrame();
    /// Off by default (every drawFrame draws); the window turns it on so a still picture costs
    /// nothing.
    void setRedrawOnlyWhenChanged(bool on) { redrawOnlyWhenChanged_ = on; }
    bool isRedrawOnlyWhenChanged() const { return redrawOnlyWhenChanged_; }
    /// The next drawFrame draws whatever the picture (the window was uncovered or resized, a
    /// screenshot wants a frame).
    void setNeedsRedraw() { needsRedraw_ = true; }
    /// Seconds the stepped clock has advanced (paused frames included) and frames run.
    double getTotalTime() const { return totalTime_; }
    uint64_t getTotalFrames() const { return frames_; }
    /// While paused, frames still switch scenes and drain the pool but actions and callbacks
    /// stand still.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // --- Input ----------------------------------------------------------------------------------
    void touchBegan(const Vec2& designPoint);
    void touchMoved(const Vec2& designPoint);
    void touchEnded(const Vec2& designPoint);
    /// Cancels the touch in progress, if any, where it last was: the platform calls it when the
    /// app loses the player mid-touch, whose release would otherwise never come and leave every
    /// later touch refused as a second finger.
    void cancelTouch();
    /// The mouse wheel with the pointer at a design point: `notches` > 0 turned away from the
    /// player, which brings the top of a page nearer. It scrolls the scroll view under the
    /// pointer, else the one shown (the topmost that can scroll now), as a drag would.
    void scrollWheel(const Vec2& designPoint, float notches);
    /// A scrolling key, with the pointer last at `designPoint`; the same choice of scroll view.
    void scrollKey(ScrollKey key, const Vec2& designPoint);
    /// Key pressed / released; the back key is Escape on the desktop.
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    // --- Services -------------------------------------------------------------------------------
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    TextureCache* getTextureCache() const { return textureCache_.get(); }
    /// Changes whenever a backend is installed; resources loaded through an older one reload.
    uint32_t getBackendGeneration() const { return backendGeneration_; }

private:
    Director();
    void setNextScene();
    void finishTouch(const Vec2& designPoint, bool cancelled);
    ScrollView* scrollViewFor(const Vec2& designPoint) const;

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<TextureCache> textureCache_;
    std::unique_ptr<Renderer> renderer_;

    Size designSize_{640, 1136};
    Size frameSize_{640, 1136};
    double interval_ = 1.0 / 60.0;
    Scene* runningScene_ = nullptr;
    Scene* nextScene_ = nullptr;
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    bool paused_ = false;
    int touchId_ = 0;
    Touch* touch_ = nullptr;  // retained while a touch is down
    uint32_t backendGeneration_ = 1;
    uint32_t drawnGeneration_ = 0;  // backend generation of the last drawn frame
    bool redrawOnlyWhenChanged_ = false;
    bool needsRedraw_ = false;
};

}  // namespace engine
