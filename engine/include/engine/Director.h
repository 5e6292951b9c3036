#pragma once
// The director owns the running scene, the frame loop and the shared services:
// scheduler, action manager, touch dispatcher and the main-thread work queue.
//
// One frame (mainLoop): scheduler step (actions first, then per-frame updates by
// priority, then timers), then queued main-thread work (HTTP and texture completions,
// posted functions), then a pending scene swap, then visit and draw.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace engine {

class Scene;

enum class ResolutionPolicy { FixedWidth, FixedHeight, ShowAll, ExactFit };

class Director {
public:
    static Director* getInstance();
    // The instance if one exists; never creates one (safe in destructors).
    static Director* peekInstance();
    // Drops the running scene and every service; the next getInstance() starts afresh.
    static void destroyInstance();

    // ---- screen metrics ----
    // The device frame in pixels ("GL view" size).
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return _frameSize; }
    bool hasView() const { return _hasView; }
    void createView(const std::string& title, const Size& pixels);
    const std::string& getViewTitle() const { return _viewTitle; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return _designSize; }
    Size getVisibleSize() const { return _visibleSize; }
    Vec2 getVisibleOrigin() const { return _visibleOrigin; }
    Size getWinSize() const { return _visibleSize; }
    void setContentScaleFactor(float f) { _contentScale = f; }
    float getContentScaleFactor() const { return _contentScale; }
    void setDisplayStats(bool on) { _displayStats = on; }
    bool isDisplayStats() const { return _displayStats; }
    void setAnimationInterval(double seconds) { _animationInterval = seconds; }
    double getAnimationInterval() const { return _animationInterval; }

    // ---- scenes ----
    void runWithScene(Scene* scene);
    // Deferred to the next frame's swap point. Ignored while a swap is pending or a
    // transition runs. Pass a TransitionFade for a fade through black.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return _runningScene.get(); }
    bool isSceneChangePending() const { return bool(_nextScene); }
    // Ends the running scene (with exit and cleanup) and forgets any pending one.
    void end();

    // ---- frame loop ----
    void mainLoop(float dt);
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return _animating; }
    uint64_t getTotalFrames() const { return _totalFrames; }
    // A window's loop draws a frame only when something asked for a redraw (Redraw.h);
    // off by default, so that headless runs and tests draw every frame.
    void setDrawOnlyWhenChanged(bool on) { _drawOnlyWhenChanged = on; }
    // Whether the last mainLoop drew (and so has a picture to present).
    bool wasFrameDrawn() const { return _frameDrawn; }
    // Seconds of frame time the loop may wait before the next mainLoop has work: 0 while
    // actions run, per-frame updates are live, work is queued or loads are in flight;
    // else until the next timer; infinity when nothing waits (input still wakes it).
    double secondsUntilNextStep();

    void setRenderer(Renderer* renderer) { _renderer = renderer; }
    Renderer* getRenderer() const { return _renderer; }
    Color4B getClearColor() const { return {0, 0, 0, 255}; }
    // Draws the running scene with the given renderer (used by screenshots).
    void drawScene(Renderer& renderer);

    Scheduler* getScheduler() const { return _scheduler.get(); }
    ActionManager* getActionManager() const { return _actionManager.get(); }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher.get(); }

    // Thread-safe: runs fn on the main thread during the next frame.
    void runOnMainThread(std::function<void()> fn);
    // Called (on the posting thread) after runOnMainThread, so that a frame loop asleep
    // until the next input can wake up. Set it before other threads post.
    void setWakeHook(std::function<void()> hook) { _wakeHook = std::move(hook); }

    // Called by a transition when it is over.
    void transitionFinished(Scene* transition, Scene* incoming);

private:
    Director();
    ~Director();
    void swapScenes();
    void updateVisibleArea();

    Size _frameSize{640, 1136};
    Size _designSize{640, 1136};
    ResolutionPolicy _policy = ResolutionPolicy::FixedWidth;
    Size _visibleSize{640, 1136};
    Vec2 _visibleOrigin;
    bool _hasView = false;
    std::string _viewTitle;
    float _contentScale = 1.0f;
    bool _displayStats = false;
    double _animationInterval = 1.0 / 60;

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    bool _animating = true;
    bool _restarted = false;
    uint64_t _totalFrames = 0;
    bool _drawOnlyWhenChanged = false;
    bool _frameDrawn = false;

    Renderer* _renderer = nullptr;
    NullRenderer _nullRenderer;
    RefPtr<Scheduler> _scheduler;
    RefPtr<ActionManager> _actionManager;
    std::unique_ptr<EventDispatcher> _eventDispatcher;

    std::mutex _queueMutex;
    std::vector<std::function<void()>> _queue;
    std::function<void()> _wakeHook;
};

}  // namespace engine
