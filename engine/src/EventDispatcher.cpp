#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {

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

static bool isInSubtree(Node* n, Node* root) {
    for (; n; n = n->getParent())
        if (n == root) return true;
    return false;
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : _listeners)
        if (l->_node == node || (recursive && isInSubtree(l->_node, node))) l->_removed = true;
    sweep();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : _listeners)
        if (!l->_removed && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (auto& l : _listeners)
        if (!l->_removed && (l->_node == node || (recursive && isInSubtree(l->_node, node)))) l->_paused = false;
}

std::vector<EventListenerTouchOneByOne*> EventDispatcher::listenersForTarget(Node* node) const {
    std::vector<EventListenerTouchOneByOne*> out;
    for (auto& l : _listeners)
        if (!l->_removed && l->_node == node) out.push_back(l.get());
    return out;
}

void EventDispatcher::sweep() {
    if (_dispatching > 0) return;
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(), [](auto& l) { return l->_removed; }),
                     _listeners.end());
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

std::vector<EventListenerTouchOneByOne*> EventDispatcher::orderedFrontToBack(Node* root) const {
    std::vector<EventListenerTouchOneByOne*> out;
    if (!root) return out;
    std::unordered_map<Node*, size_t> order;
    size_t next = 0;
    collectDrawOrder(root, order, next);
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

void EventDispatcher::touchBegan(int id, Vec2 location) {
    ++_touchEventsSeen;
    if (!_enabled || _active) return;
    Scene* scene = Director::getInstance()->getRunningScene();
    auto ordered = orderedFrontToBack(scene);
    std::vector<RefPtr<EventListenerTouchOneByOne>> keep(ordered.begin(), ordered.end());
    _active = makeRef<Touch>(id, location);
    _claimed.clear();
    ++_dispatching;
    Event event;
    for (auto* l : ordered) {
        if (l->_removed || l->_paused || !l->_enabled || !l->onTouchBegan) continue;
        if (!l->_node || !l->_node->isRunning()) continue;
        if (l->onTouchBegan(_active.get(), &event)) {
            _claimed.push_back(l);
            if (l->_swallow) break;
        }
        if (event.isStopped()) break;
    }
    --_dispatching;
    sweep();
    if (_claimed.empty()) _active.reset();
}

void EventDispatcher::touchMoved(int id, Vec2 location) {
    ++_touchEventsSeen;
    if (!_active || _active->getId() != id) return;
    _active->moveTo(location);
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

void EventDispatcher::finishTouch(bool cancelled, Vec2 location) {
    RefPtr<Touch> touch = _active;
    touch->moveTo(location);
    auto claimed = std::move(_claimed);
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
