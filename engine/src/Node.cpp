/*
 * Implements the scene tree: ownership and ordering of children, cached transforms, inherited
 * colour and opacity, enter and exit propagation, and the drawing walk. Children are held by
 * reference in a list kept sorted by z-order, while the link back to the parent is a plain pointer
 * that is cleared on removal. _running ties the parts together: it decides whether a new child is
 * entered at once, whether timers and actions start paused, and whether a change requests a
 * redraw. Loops that call lifecycle hooks walk a copy of the child list and recheck each child's
 * parent, because a hook may add or remove nodes.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Redraw.h"
#include "engine/Scheduler.h"

namespace engine {

namespace {
uint64_t g_arrivalCounter = 0;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Treats 255 as one, so white leaves the other colour unchanged; the division rounds down, 128 by
// 128 giving 64.
Color3B multiply(Color3B a, Color3B b) {
    return {static_cast<uint8_t>(a.r * b.r / 255), static_cast<uint8_t>(a.g * b.g / 255),
            static_cast<uint8_t>(a.b * b.b / 255)};
}
}  // namespace

RefPtr<Node> Node::create() {
    auto n = makeRef<Node>();
    n->init();
    return n;
}

Node::Node() = default;

Node::~Node() {
    // Children may outlive this node through other references, so their parent pointers must not
    // be left pointing at it.
    for (auto& c : _children) c->_parent = nullptr;
    // The director is looked up with a null test here, so a node can also be destroyed when there
    // is none.
    if (Director* d = Director::peekInstance()) d->getEventDispatcher()->removeEventListenersForTarget(this);
}

// ---- tree ----

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0, child ? child->_tag : -1); }
void Node::addChild(Node* child, int z) { addChild(child, z, child ? child->_tag : -1); }

void Node::addChild(Node* child, int z, int tag) {
    // A child that already has a parent is ignored, not moved; it has to be removed from the old
    // parent first.
    if (!child || child->_parent || child == this) return;
    child->_tag = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, const std::string& name) {
    if (!child || child->_parent || child == this) return;
    child->_name = name;
    insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
    // From here to the insertion this reference keeps the child alive; afterwards the list owns
    // it.
    RefPtr<Node> keep(child);
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_arrivalCounter;
    child->_parent = this;
    placeChild(std::move(keep));
    noteVisualChange();
    // Under a running parent the child gets both enter hooks straight away. Otherwise it waits for
    // the parent's own onEnter.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The newest arrival goes after every sibling of the same z-order.
void Node::placeChild(RefPtr<Node> child) {
    // upper_bound relies on the list being sorted by z. Adding z 0 to the z-orders -1, 0, 0, 5
    // inserts just before the 5.
    auto at = std::upper_bound(_children.begin(), _children.end(), child->_localZOrder,
                               [](int z, const RefPtr<Node>& c) { return z < c->_localZOrder; });
    _children.insert(at, std::move(child));
}

// Searches direct children only and returns the first match in list order, as a pointer that
// carries no ownership.
Node* Node::getChildByTag(int tag) const {
    for (auto& c : _children)
        if (c->_tag == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (auto& c : _children)
        if (c->_name == name) return c.get();
    return nullptr;
}

// With a parent the change must go through reorderChild, since writing the field alone would leave
// the parent's list unsorted.
void Node::setLocalZOrder(int z) {
    if (_parent) _parent->reorderChild(this, z);
    else _localZOrder = z;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->_parent != this) return;
    // Erasing drops the list's reference, which may be the last one, so the child is held until it
    // is inserted again. Setting an unchanged z still moves it after its equals.
    RefPtr<Node> keep(child);
    _children.erase(std::find(_children.begin(), _children.end(), keep));
    child->_localZOrder = z;
    child->_orderOfArrival = ++g_arrivalCounter;
    placeChild(std::move(keep));
    noteVisualChange();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

// The order matters: exit hooks run while the child is still attached, then cleanup, then the
// unlinking. If a hook has already removed the child, the search finds nothing and its parent
// pointer, perhaps a new one, is left alone.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);
    // Only a child that was entered gets exit hooks; cleanup below does not depend on that.
    if (_running && child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Exit hooks may have changed the child list: find the child again by identity.
    auto it = std::find_if(_children.begin(), _children.end(), [child](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != _children.end()) {
        child->_parent = nullptr;
        _children.erase(it);
        noteVisualChange();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // detachChild erases from _children, so iterating over the list itself would invalidate the
    // loop.
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this) detachChild(c.get(), cleanup);
}

// ---- transform ----

void Node::setPosition(const Vec2& p) {
    // Compared before the store, while the old value is still there; setting the same position
    // asks for no redraw.
    if (!(p == _position)) noteVisualChange();
    _position = p;
    _transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& a) {
    if (!(a == _anchorPoint)) noteVisualChange();
    _anchorPoint = a;
    _transformDirty = true;
}

void Node::setContentSize(const Size& s) {
    if (!(s == _contentSize)) noteVisualChange();
    _contentSize = s;
    _transformDirty = true;
}

AffineTransform Node::getNodeToParentTransform() const {
    // The result is cached until a setter marks it dirty, which is why this const method writes to
    // _transform and _transformDirty.
    if (!_transformDirty) return _transform;
    float c = 1, s = 0;
    if (_rotation != 0) {
        float r = _rotation * kDegToRad;
        c = std::cos(r);
        s = std::sin(r);
    }
    // Clockwise rotation in a y-up space, then scale, around the anchor point.
    AffineTransform t;
    // At 90 degrees c is 0 and s is 1, so the x axis (1, 0) maps to (0, -1): downwards, hence
    // clockwise.
    t.a = c * _scaleX;
    t.b = -s * _scaleX;
    t.c = s * _scaleY;
    t.d = c * _scaleY;
    Vec2 anchor = _ignoreAnchor ? Vec2() : getAnchorPointInPoints();
    // Chosen so that the anchor lands on _position. With position (100, 50), anchor (10, 20),
    // scale 2 and no rotation, the origin goes to (80, 10).
    t.tx = _position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = _position.y - (t.b * anchor.x + t.d * anchor.y);
    _transform = t;
    _transformDirty = false;
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is put on the left, so the node's own transform is applied first and the
    // root's last.
    for (Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// ---- colour ----

uint8_t Node::getDisplayedOpacity() const {
    // Recurses upwards until an ancestor does not cascade, which matches the values visit hands
    // down.
    if (_parent && _parent->_cascadeOpacity) return static_cast<uint8_t>(_opacity * _parent->getDisplayedOpacity() / 255);
    return _opacity;
}

Color3B Node::getDisplayedColor() const {
    if (_parent && _parent->_cascadeColor) return multiply(_color, _parent->getDisplayedColor());
    return _color;
}

// ---- lifecycle ----

void Node::onEnter() {
    // Set before noteVisualChange, which does nothing on a node that is not running.
    _running = true;
    noteVisualChange();
    Director* d = Director::getInstance();
    d->getScheduler()->resumeTarget(this);
    d->getActionManager()->resumeTarget(this);
    auto children = _children;
    // Children already running are skipped: one added by a hook during this loop has been entered
    // by insertChild.
    for (auto& c : children)
        if (c->_parent == this && !c->_running) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    Director* d = Director::getInstance();
    d->getScheduler()->pauseTarget(this);
    d->getActionManager()->pauseTarget(this);
    // Must come before _running is cleared, or the redraw request would be lost.
    noteVisualChange();
    _running = false;
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this && c->_running) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto children = _children;
    for (auto& c : children)
        if (c->_parent == this) c->cleanup();
}

// ---- actions ----

Action* Node::runAction(const RefPtr<Action>& action) {
    if (!action) return nullptr;
    // On a node that is not running the action starts paused; onEnter resumes it.
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    return action.get();
}

void Node::stopAllActions() {
    if (Director* d = Director::peekInstance()) d->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return Director::getInstance()->getActionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- timers ----

void Node::schedule(TimerCallback cb, float interval, unsigned int repeat, float delay, const std::string& key) {
    Director::getInstance()->getScheduler()->schedule(std::move(cb), this, interval, repeat, delay, !_running, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler()->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = Director::peekInstance()) d->getScheduler()->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate(int priority) {
    // The callback holds a plain this pointer, not a reference, and reaches the subclass through
    // the virtual update.
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

// ---- drawing ----

void Node::noteVisualChange() const {
    if (_running) redraw::request();
}

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity, Color3B parentColor) {
    if (!_visible) return;
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    const uint8_t opacity = static_cast<uint8_t>(_opacity * parentOpacity / 255);
    const Color3B color = multiply(_color, parentColor);
    // Without cascading, children start from full opacity and white, so nothing from further up
    // reaches them either.
    const uint8_t childOpacity = _cascadeOpacity ? opacity : 255;
    const Color3B childColor = _cascadeColor ? color : Color3B::white();
    size_t i = 0;
    const size_t n = _children.size();
    // Children with negative z are drawn before the node itself, the others after it. The list may
    // change during the walk: n limits it to the starting count, and the live size stops an index
    // beyond a shortened list.
    for (; i < n && i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, world, childOpacity, childColor);
    draw(renderer, world, opacity, color);
    for (; i < n && i < _children.size(); ++i) _children[i]->visit(renderer, world, childOpacity, childColor);
}

}  // namespace engine
