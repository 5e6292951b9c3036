/*
 * Runs a timed change from one scene to another, drawing the old scene in the first half and the
 * new one in the second. onEnter starts the incoming scene and the updates, update adds up time
 * until finish reports to the Director, and visit draws the current scene with the subclass
 * overlay on top. TransitionFade hides the switch behind a full-screen colour.
 */
#include "engine/Transition.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* in) {
    Scene::init();
    _duration = std::max(0.0f, duration);
    _in = in;
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (_out) _out->onExitTransitionDidStart();
    if (_in && !_in->isRunning()) _in->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    _elapsed += dt;
    // The small tolerance keeps rounding in the summed frame times from costing one more frame.
    if (_elapsed + Scheduler::kEpsilon >= _duration) finish();
}

void TransitionScene::onExit() { Scene::onExit(); }

void TransitionScene::cleanup() {
    Scene::cleanup();
    _out.reset();
}

void TransitionScene::finish() {
    if (_finished) return;
    _finished = true;
    unscheduleUpdate();
    Director::getInstance()->transitionFinished(this, _in.get());
}

void TransitionScene::visit(Renderer& r, const AffineTransform& t, uint8_t o, Color3B c) {
    // A zero duration counts as complete at once, which also avoids dividing by zero.
    float progress = _duration > 0 ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
    Scene* shown = progress < 0.5f ? _out.get() : _in.get();
    if (shown) shown->visit(r, t, o, c);
    drawOverlay(r, progress);
}

RefPtr<TransitionFade> TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto t = makeRef<TransitionFade>();
    t->initWithDuration(duration, scene);
    t->_color = color;
    return t;
}

void TransitionFade::drawOverlay(Renderer& r, float progress) {
    // Opacity rises to full at the midpoint, where the scenes swap, and falls again: progress 0.25
    // gives 0.5 and alpha 128, progress 0.5 gives 255, and progress 0.75 gives 128 again.
    float a = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
    auto alpha = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
    if (alpha == 0) return;
    Size s = Director::getInstance()->getWinSize();
    Vec2 o = Director::getInstance()->getVisibleOrigin();
    Color4B c(_color, alpha);
    Vertex v[4] = {{{o.x, o.y}, {0, 1}, c}, {{o.x + s.width, o.y}, {1, 1}, c},
                   {{o.x, o.y + s.height}, {0, 0}, c}, {{o.x + s.width, o.y + s.height}, {1, 0}, c}};
    static const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    Triangles t;
    t.vertices = v;
    t.vertexCount = 4;
    t.indices = idx;
    t.indexCount = 6;
    r.drawTriangles(t);
}

}  // namespace engine
