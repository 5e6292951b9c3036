/*
 * Drives the frame loop and moves scenes through their lifecycle. A step advances actions and
 * timers, runs work queued by other threads, delivers responses and loaded textures, carries out a
 * requested scene change and then draws if needed. replaceScene only notes the request, so a scene
 * isn't torn down in the middle of its own callback. A transition takes two steps: swapScenes
 * starts it and transitionFinished hands over to the incoming scene.
 */
#include "engine/Director.h"

#include <limits>

#include "engine/Audio.h"
#include "engine/HttpClient.h"
#include "engine/Redraw.h"
#include "engine/TextureCache.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::peekInstance() { return g_director; }

void Director::destroyInstance() {
    if (!g_director) return;
    Director* d = g_director;
    // Done while the instance is still registered, so that exit callbacks calling getInstance get
    // this object and don't create a new one.
    d->end();
    d->_scheduler->unscheduleAll();
    d->_actionManager->removeAllActions();
    g_director = nullptr;
    delete d;
}

Director::Director()
    : _scheduler(Scheduler::create()),
      _actionManager(ActionManager::create()),
      _eventDispatcher(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::setFrameSize(const Size& pixels) {
    _frameSize = pixels;
    updateVisibleArea();
}

void Director::createView(const std::string& title, const Size& pixels) {
    _hasView = true;
    _viewTitle = title;
    setFrameSize(pixels);
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    _designSize = {width, height};
    _policy = policy;
    updateVisibleArea();
}

void Director::updateVisibleArea() {
    // Without a frame size the aspect ratio would divide by zero.
    if (_frameSize.width <= 0 || _frameSize.height <= 0) {
        _visibleSize = _designSize;
        return;
    }
    switch (_policy) {
    case ResolutionPolicy::FixedWidth:
        // The design width spans the screen; the height follows the aspect ratio.
        _visibleSize = {_designSize.width, _designSize.width * _frameSize.height / _frameSize.width};
        break;
    case ResolutionPolicy::FixedHeight:
        // A design height of 320 on a frame of 1920 x 1080 gives a width of about 569.
        _visibleSize = {_designSize.height * _frameSize.width / _frameSize.height, _designSize.height};
        break;
    default:
        _visibleSize = _designSize;
        break;
    }
    _visibleOrigin = {0, 0};
}

void Director::runWithScene(Scene* scene) {
    if (!scene || _runningScene) return;
    _runningScene = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!_runningScene) { runWithScene(scene); return; }
    // The first request of a step wins, and requests made while a transition is running are
    // dropped.
    if (_nextScene || dynamic_cast<TransitionScene*>(_runningScene.get())) return;
    _nextScene = scene;
}

void Director::swapScenes() {
    // Emptied before any callback runs, so a scene that asks for another one while entering is
    // served in the next step.
    RefPtr<Scene> next = std::move(_nextScene);
    _nextScene.reset();
    RefPtr<Scene> old = _runningScene;
    if (auto* t = dynamic_cast<TransitionScene*>(next.get())) {
        t->setOutScene(old.get());
        _runningScene = next;
        t->onEnter();  // the outgoing scene starts exiting, the incoming one enters
        return;
    }
    if (old) {
        // The old scene is left and cleaned up completely before the new one enters.
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    _runningScene = next;
    next->onEnter();
    next->onEnterTransitionDidFinish();
}

void Director::transitionFinished(Scene* transition, Scene* incoming) {
    // These references keep all three scenes alive, since replacing _runningScene may release the
    // last other one.
    RefPtr<Scene> keepTransition(transition);
    RefPtr<Scene> in(incoming);
    RefPtr<Scene> out;
    if (auto* t = dynamic_cast<TransitionScene*>(transition)) out = t->getOutScene();
    _runningScene = in;
    if (out) out->onExit();
    if (in) in->onEnterTransitionDidFinish();
    if (out) out->cleanup();
    transition->onExit();
    transition->cleanup();
    _eventDispatcher->setEnabled(true);
}

void Director::end() {
    _nextScene.reset();
    if (_runningScene) {
        RefPtr<Scene> s = std::move(_runningScene);
        _runningScene.reset();
        // Ending in the middle of a transition must also close the two scenes it connects. One of
        // them may have exited already, hence the check.
        if (auto* t = dynamic_cast<TransitionScene*>(s.get())) {
            RefPtr<Scene> in = t->getInScene(), out = t->getOutScene();
            for (Scene* x : {out.get(), in.get()}) {
                if (!x) continue;
                if (x->isRunning()) x->onExit();
                x->cleanup();
            }
        }
        if (s->isRunning()) s->onExit();
        s->cleanup();
    }
    _eventDispatcher->setEnabled(true);
}

void Director::stopAnimation() {
    if (_animating) getAudioPlayer()->pauseAll();  // no sound while the loop is stopped
    _animating = false;
}

void Director::startAnimation() {
    if (!_animating) {
        _restarted = true;  // the first frame after a restart has dt = 0
        getAudioPlayer()->resumeAll();
    }
    _animating = true;
}

void Director::runOnMainThread(std::function<void()> fn) {
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        _queue.push_back(std::move(fn));
    }
    // Called after the lock is released, so the hook may itself queue work.
    if (_wakeHook) _wakeHook();
}

void Director::drawScene(Renderer& renderer) {
    renderer.beginFrame(_visibleSize, getClearColor());
    if (_runningScene) _runningScene->visit(renderer, AffineTransform::identity(), 255, Color3B::white());
    renderer.endFrame();
}

void Director::mainLoop(float dt) {
    if (!_animating) return;
    if (_restarted) {
        dt = 0;
        _restarted = false;
    }
    _actionManager->update(dt);
    _scheduler->update(dt);
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        // Taken over in one go and run without the lock, so a function may call runOnMainThread
        // without deadlock. What it adds runs in the next step.
        work.swap(_queue);
    }
    for (auto& fn : work) fn();
    HttpClient::dispatchPendingResponses();
    TextureCache::dispatchPendingLoads();
    // Comes after all callbacks and before drawing, so a scene requested in this step already
    // appears in its frame.
    if (_nextScene) swapScenes();
    _frameDrawn = !_drawOnlyWhenChanged || redraw::isRequested();
    if (_frameDrawn) {
        // Cleared first: whatever changes while drawing asks for the next frame.
        redraw::clear();
        drawScene(_renderer ? *_renderer : _nullRenderer);
    }
    // Counts steps, including those that drew nothing.
    ++_totalFrames;
}

// Tells the caller how long it may sleep: without limit while stopped, not at all while work is
// waiting, otherwise until the next scheduled call.
double Director::secondsUntilNextStep() {
    if (!_animating) return std::numeric_limits<double>::infinity();
    if (_nextScene || redraw::isRequested() || _actionManager->hasRunningActions()) return 0;
    {
        std::lock_guard<std::mutex> lock(_queueMutex);
        if (!_queue.empty()) return 0;
    }
    if (TextureCache::hasPendingLoads() || HttpClient::hasPendingRequests()) return 0;
    return _scheduler->secondsUntilNextCall();
}

}  // namespace engine
