/*
 * Routes touches and the back key to listeners bound to scene nodes. Each new touch numbers the
 * running scene's nodes in drawing order and offers itself to listeners from the front backwards;
 * those that claim it are kept in _claimed and get its moves and its end. One touch is followed at
 * a time, held in _active. Removal only sets a flag; sweep() erases flagged entries once no
 * dispatch is running, so callbacks may add or remove listeners while the lists are in use.
 */
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

// Clears _removed so that a listener taken out earlier can be registered again; its paused state
// is left as it was. Registration order matters later, as it breaks ties between listeners of one
// node.
void EventDispatcher::addEventListenerWithSceneGraphPriority(const RefPtr<EventListenerTouchOneByOne>& listener,
                                                             Node* node) {
    if (!listener || !node) return;
    listener->_node = node;
    listener->_removed = false;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    for (auto& l : _listeners)
        if (l.get() == listener) l->_removed = true;
    sweep();
}

// Walks up the parents from n, so root counts as part of its own subtree and a null n gives false.
static bool isInSubtree(Node* n, Node* root) {
    for (; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

// Runs fn on every live listener of both kinds that belongs to node (or its subtree).
template <class Fn>
void EventDispatcher::forTarget(Node* node, bool recursive, Fn fn) {
    // Each list holds a different listener type, so fn gets the two flags by reference instead of
    // the listener. This lets one lambda serve both kinds.
    auto visit = [&](auto& list) {
        for (auto& l : list)
            if (!l->_removed && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) fn(l->_removed, l->_paused);
    };
    visit(_listeners);
    visit(_backListeners);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    forTarget(node, recursive, [](bool& removed, bool&) { removed = true; });
    sweep();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forTarget(node, recursive, [](bool&, bool& paused) { paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forTarget(node, recursive, [](bool&, bool& paused) { paused = false; });
}

void EventDispatcher::addBackKeyListener(const RefPtr<EventListenerBackKey>& listener, Node* node) {
    if (!listener || !node) return;
    listener->_node = node;
    listener->_removed = false;
    _backListeners.push_back(listener);
}

// Marks first and lets sweep() erase, so a back key callback can remove its own listener while it
// runs.
void EventDispatcher::removeBackKeyListener(EventListenerBackKey* listener) {
    for (auto& l : _backListeners)
        if (l.get() == listener) l->_removed = true;
    sweep();
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::listenersForTarget(Node* node) const {
    std::vector<EventListenerTouchOneByOne*> out;
    for (auto& l : _listeners)
        if (!l->_removed && l->_node == node) out.push_back(l.get());
    return out;
}

std::vector<EventListenerBackKey*> EventDispatcher::backKeyListenersForTarget(Node* node) const {
    std::vector<EventListenerBackKey*> out;
    for (auto& l : _backListeners)
        if (!l->_removed && l->_node == node) out.push_back(l.get());
    return out;
}

// Erases from both lists, but does nothing while a dispatch is running. _dispatching is a counter
// because callbacks can start a nested dispatch; the outermost one brings it back to 0 and then
// sweeps.
void EventDispatcher::sweep() {
    if (_dispatching > 0) return;
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [](auto& l) { return l->_removed; }),
                     _listeners.end());
    _backListeners.erase(
        std::remove_if(_backListeners.begin(), _backListeners.end(), [](auto& l) { return l->_removed; }),
        _backListeners.end());
}

// Drawing order: children with negative z, the node itself, then the rest.
static void collectDrawOrder(Node* n, std::unordered_map<Node*, size_t>& order, size_t& next) {
    // Hidden subtrees still take part: menus check visibility themselves.
    const auto& children = n->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(children[i].get(), order, next);
    order[n] = next++;
    for (; i < children.size(); ++i) collectDrawOrder(children[i].get(), order, next);
}

// Leaves out listeners whose node is not running or not below root. Paused and disabled ones stay
// in, because touchBegan() tests those flags just before each call.
std::vector<EventListenerTouchOneByOne*> EventDispatcher::orderedFrontToBack(Node* root) const {
    std::vector<EventListenerTouchOneByOne*> out;
    if (!root) return out;
    std::unordered_map<Node*, size_t> order;
    size_t next = 0;
    collectDrawOrder(root, order, next);
    // Sorting (5,0), (2,1), (5,3) gives (5,3), (5,0), (2,1). The index also leads back to the
    // listener.
    std::vector<std::pair<size_t, size_t>> keyed;  // (draw order, registration index)
    for (size_t i = 0; i < _listeners.size(); ++i) {
        auto* l = _listeners[i].get();
        if (l->_removed || !l->_node || !l->_node->isRunning()) continue;
        auto it = order.find(l->_node);
        if (it == order.end()) continue;
        keyed.emplace_back(it->second, i);
    }
    // Front-most first; among listeners of one node, the later registration first.
    std::sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    for (auto& k : keyed) out.push_back(_listeners[k.second].get());
    return out;
}

// A node counts as shown only if it and all its ancestors are visible.
static bool isShown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Picks the single front-most shown listener and calls it; returns true if a callback ran.
bool EventDispatcher::backKey() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!_enabled || !scene) return false;
    std::unordered_map<Node*, size_t> order;
    size_t next = 0;
    collectDrawOrder(scene, order, next);
    RefPtr<EventListenerBackKey> top;
    size_t topOrder = 0;
    for (auto& l : _backListeners) {
        if (l->_removed || !l->_node || !l->_node->isRunning() || !isShown(l->_node)) continue;
        auto it = order.find(l->_node);
        // Among listeners of one node, the later registration is in front.
        if (it == order.end() || (top && it->second < topOrder)) continue;
        top = l;
        topOrder = it->second;
    }
    // A front listener that is paused, disabled or has no callback still blocks those behind it:
    // the key is reported as unhandled and not passed on.
    if (!top || top->_paused || !top->_enabled || !top->onBackKey) return false;
    ++_dispatching;
    // Calls a copy, so the callback may replace or clear onBackKey while it is running.
    auto fn = top->onBackKey;
    fn();
    --_dispatching;
    sweep();
    return true;
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    ++_touchEventsSeen;
    // A second finger is ignored while one touch is being followed.
    if (!_enabled || _active) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    auto ordered = orderedFrontToBack(scene);
    // Holds references for the length of the loop, so the raw pointers in ordered stay valid
    // whatever the callbacks do.
    std::vector<RefPtr<EventListenerTouchOneByOne>> keep(ordered.begin(), ordered.end());
    _active = makeRef<Touch>(id, location);
    _claimed.clear();
    ++_dispatching;
    Event event;
    for (auto* l : ordered) {
        // Checked for each listener in turn, since an earlier callback may have removed, paused or
        // disabled this one or taken its node off the scene.
        if (l->_removed || l->_paused || !l->_enabled || !l->onTouchBegan) continue;
        if (!l->_node || !l->_node->isRunning()) continue;
        if (l->onTouchBegan(_active.get(), &event)) {
            // Claiming and swallowing are separate: if A claims without swallowing and B behind it
            // claims and swallows, both follow the touch and C behind them is not asked.
            _claimed.push_back(l);
            if (l->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    --_dispatching;
    sweep();
    // With no claim the touch is forgotten, so its later events are ignored and another finger can
    // begin. A missing scene ends here too, as the ordered list is then empty.
    if (_claimed.empty()) _active.reset();
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    ++_touchEventsSeen;
    if (!_active || _active->getId() != id) return;
    _active->moveTo(location);
    // Loops over a copy because a callback may change _claimed. The dispatcher's _enabled flag is
    // not tested here, so a touch that has begun keeps getting its moves.
    auto claimed = _claimed;
    ++_dispatching;
    Event event;
    for (auto& l : claimed) {
        if (l->_removed || l->_paused || !l->onTouchMoved) continue;
        l->onTouchMoved(_active.get(), &event);
    }
    --_dispatching;
    sweep();
}

// Needs a non-null _active, which both callers check. The touch and its claimants move into locals
// and the members are cleared before any callback runs, so a callback can begin a new touch.
void EventDispatcher::finishTouch(bool cancelled, Vec2 location) {
    RefPtr<Touch> touch = _active;
    touch->moveTo(location);
    auto claimed = std::move(_claimed);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    _claimed.clear();
    _active.reset();
    ++_dispatching;
    Event event;
    for (auto& l : claimed) {
        if (l->_removed || l->_paused) continue;
        auto& cb = cancelled ? l->onTouchCancelled : l->onTouchEnded;
        if (cb) cb(touch.get(), &event);
    }
    --_dispatching;
    sweep();
}

void EventDispatcher::touchEnded(int id, Vec2 location) {
    ++_touchEventsSeen;
    if (!_active || _active->getId() != id) return;
    finishTouch(false, location);
}

void EventDispatcher::touchCancelled(int id, Vec2 location) {
    ++_touchEventsSeen;
    if (!_active || _active->getId() != id) return;
    finishTouch(true, location);
}

}  // namespace engine
