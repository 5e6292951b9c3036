/*
 * Shows a window onto a container and scrolls it vertically by touch, by code or by momentum.
 * Touches set the position directly while a drag lasts and may leave a speed behind; update() then
 * runs one motion per frame, in the order timed animation, glide, spring back to the allowed
 * range. Scrolling goes through moveContainerTo(), which tells the delegate. Offsets are the
 * container's y in the view, and x is held at 0. init() must run before the other methods, as it
 * creates the container they use.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
// Past either end a drag moves the container by this share of the finger's travel.
constexpr float kOverscrollResistance = 0.5f;
// Glide: the share of the speed kept after one second, and the speed where it stops.
constexpr float kGlideKeptPerSecond = 0.05f;
constexpr float kGlideStopSpeed = 10;
constexpr float kMaxGlideSpeed = 5000;
// Spring back: how fast the distance to the end shrinks (per second), and the snap.
constexpr float kSpringRate = 12;
constexpr float kSpringSnap = 0.5f;
// A release this long after the last move does not glide.
constexpr float kGlideWindow = 0.1f;

float finiteOr(float v, float def) { return std::isfinite(v) ? v : def; }
}  // namespace

RefPtr<ScrollView> ScrollView::create(const Size& viewSize, Node* container) {
    auto s = makeRef<ScrollView>();
    s->init();
    s->setViewSize(viewSize);
    if (container) s->setContainer(container);
    return s;
}

ScrollView::~ScrollView() = default;

bool ScrollView::init() {
    setAnchorPoint({0, 0});
    // Installs an empty container, so _container is not null from here on.
    setContainer(nullptr);
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    _listener->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = Size(std::max(0.f, finiteOr(size.width, 0)), std::max(0.f, finiteOr(size.height, 0)));
    setContentSize(_viewSize);
    if (_container) moveContainerTo(clampOffsetY(_container->getPositionY()));
}

void ScrollView::setContainer(Node* container) {
    RefPtr<Node> next = container ? RefPtr<Node>(container) : Node::create();
    if (_container == next) return;
    if (_container) removeChild(_container.get(), true);
    _container = next;
    _container->setAnchorPoint({0, 0});
    // Detached from a former parent before addChild() takes it over; the references held here keep
    // it alive in between.
    if (_container->getParent()) _container->removeFromParentAndCleanup(false);
    addChild(_container.get());
    moveContainerTo(clampOffsetY(_container->getPositionY()));
}

void ScrollView::setContainerSize(const Size& size) {
    _container->setContentSize(Size(std::max(0.f, finiteOr(size.width, 0)), std::max(0.f, finiteOr(size.height, 0))));
    moveContainerTo(clampOffsetY(_container->getPositionY()));
}

// At this offset the container's top edge meets the view's top edge: a view 100 high with 300 of
// content gives 100 - 300 = -200.
Vec2 ScrollView::minContainerOffset() const {
    return {0, _viewSize.height - _container->getContentSize().height};
}

// Tall content stops with its bottom at the view's bottom, offset 0. Content shorter than the view
// gets the same value as the minimum, so it stays pinned to the top: view 100, content 60 gives 40
// for both.
Vec2 ScrollView::maxContainerOffset() const {
    const float top = _viewSize.height - _container->getContentSize().height;
    return {0, std::max(top, 0.f)};
}

float ScrollView::clampOffsetY(float y) const {
    return std::clamp(finiteOr(y, 0), minContainerOffset().y, maxContainerOffset().y);
}

Vec2 ScrollView::getContentOffset() const { return _container->getPosition(); }

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15f);
        return;
    }
    // Stops a running animation and glide, which would otherwise move the container off again in
    // the next update().
    _animating = false;
    _velocity = 0;
    moveContainerTo(clampOffsetY(offset.y));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    const float to = clampOffsetY(offset.y);
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        setContentOffset(Vec2(0, to), false);
        return;
    }
    _animating = true;
    _velocity = 0;
    _animFrom = _container->getPositionY();
    _animTo = to;
    _animTime = 0;
    _animDuration = seconds;
}

void ScrollView::moveContainerTo(float offsetY) {
    if (!std::isfinite(offsetY)) offsetY = 0;
    if (_container->getPositionY() == offsetY && _container->getPositionX() == 0) return;
    _container->setPosition(0, offsetY);
    didScroll();
}

void ScrollView::didScroll() {
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

bool ScrollView::isMoving() const {
    if (_dragging || _animating || _velocity != 0) return true;
    // Resting outside the range counts as moving, because the spring is still to act.
    const float y = _container->getPositionY();
    return y != clampOffsetY(y);
}

void ScrollView::setTouchEnabled(bool on) {
    _touchEnabled = on;
    _listener->setEnabled(on);
    if (!on && _dragging) _dragging = false;
}

Rect ScrollView::getViewRectInWorld() const {
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, _viewSize.width, _viewSize.height));
}

// ---- touches ----

bool ScrollView::touchBegan(Touch* touch) {
    if (!_touchEnabled || !_running || _dragging) return false;
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(local)) return false;
    _dragging = true;
    _touchMovedFar = false;
    _animating = false;
    _velocity = 0;
    _moveDistance = 0;
    _sinceLastMove = 0;
    _lastMoveDelta = 0;
    return true;
}

void ScrollView::touchMoved(Touch* touch) {
    if (!_dragging) return;
    // The finger's travel in the view's own space (the view may be scaled).
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    const float dy = now.y - before.y;
    if (!std::isfinite(dy)) return;
    // Keeps the farthest distance from the start, so a finger that wanders off and returns does
    // not count as a tap.
    _moveDistance = std::max(_moveDistance, now.distance(convertToNodeSpace(touch->getStartLocation())));
    if (_moveDistance > kTapSlop) _touchMovedFar = true;

    const float y = _container->getPositionY();
    float next = y + dy;
    const float lo = minContainerOffset().y, hi = maxContainerOffset().y;
    if (next < lo || next > hi) {
        // The whole step is halved, not just the part beyond the end: from -4 with the end at 0, a
        // step of 10 leads to -4 + 5 = 1.
        if (_bounceable) next = y + dy * kOverscrollResistance;
        else next = std::clamp(next, lo, hi);
    }
    _lastMoveDelta = next - y;
    _velocity = 0;
    // update() adds up the time between moves; the lower bound avoids a division by zero when two
    // moves arrive in one frame. A step of 5 over 1/60 second is remembered as 300 units per
    // second.
    const float since = std::max(_sinceLastMove, 1.0f / 120);
    _sinceLastMove = 0;
    moveContainerTo(next);
    // Remembered as a speed for the glide after release.
    _lastMoveDelta /= since;
}

void ScrollView::touchEnded(Touch* touch) {
    if (!_dragging) return;
    _dragging = false;
    if (!_touchMovedFar) {
        _velocity = 0;
        // onTap() may drop the last outside reference to this view.
        RefPtr<Node> keep(this);
        const Vec2 local = convertToNodeSpace(touch->getLocation());
        if (Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(local)) onTap(touch);
        return;
    }
    // A finger that rested before lifting leaves no speed.
    _velocity = _sinceLastMove < kGlideWindow ? std::clamp(_lastMoveDelta, -kMaxGlideSpeed, kMaxGlideSpeed) : 0.f;
}

void ScrollView::touchCancelled(Touch*) {
    _dragging = false;
    _velocity = 0;
}

// ---- motion ----

void ScrollView::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ScrollView::onExit() {
    unscheduleUpdate();
    _dragging = false;
    Node::onExit();
}

void ScrollView::update(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (_dragging) {
        _sinceLastMove += dt;
        return;
    }
    float y = _container->getPositionY();
    if (_animating) {
        _animTime += dt;
        const float t = std::min(1.f, _animTime / _animDuration);
        // Eases out: at half the time, 1 - 0.5 * 0.5 = 0.75 of the way is done.
        const float eased = 1 - (1 - t) * (1 - t);
        // Cleared before the move, so an animation that the delegate starts from its call-back is
        // not cancelled here.
        if (t >= 1) _animating = false;
        moveContainerTo(_animFrom + (_animTo - _animFrom) * eased);
        return;
    }
    const float lo = minContainerOffset().y, hi = maxContainerOffset().y;
    if (_velocity != 0) {
        y += _velocity * dt;
        // Raising to dt makes the decay independent of the frame rate: a speed of 1000 is about
        // 951 after 1/60 second.
        _velocity *= std::pow(kGlideKeptPerSecond, dt);
        if (std::fabs(_velocity) < kGlideStopSpeed) _velocity = 0;
        if (y < lo || y > hi) {
            // Past an end the glide stops and the spring takes over (or the end holds).
            _velocity = 0;
            if (!_bounceable) y = std::clamp(y, lo, hi);
        }
        moveContainerTo(y);
        return;
    }
    const float target = std::clamp(y, lo, hi);
    if (y != target) {
        // An exponential approach: 20 units past the end shrink to about 16.4 after 1/60 second,
        // since exp(-12 / 60) is about 0.82.
        float next = target + (y - target) * std::exp(-kSpringRate * dt);
        if (std::fabs(next - target) < kSpringSnap) next = target;
        moveContainerTo(next);
    }
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor) {
    if (!_visible) return;
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The clip has to be popped once the children are drawn, or it would also cut nodes visited
    // later.
    renderer.pushClipRect(world.applyToRect(Rect(0, 0, _viewSize.width, _viewSize.height)));
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popClipRect();
}

}  // namespace engine
