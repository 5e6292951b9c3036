#pragma once
// One-by-one touch listeners attached to nodes. A touch goes front to back through the
// scene graph (reverse drawing order). A listener that claims the touch in began gets
// its moves and end; with swallowing on, listeners behind it get nothing. Pausing is a
// flag, not a count. Listeners of nodes off the stage are skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

class EventListenerTouchOneByOne : public Ref {
public:
    static RefPtr<EventListenerTouchOneByOne> create() { return makeRef<EventListenerTouchOneByOne>(); }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    bool isPaused() const { return _paused; }
    Node* getAssociatedNode() const { return _node; }

private:
    friend class EventDispatcher;
    bool _swallow = false;
    bool _enabled = true;
    bool _paused = false;
    bool _removed = false;
    Node* _node = nullptr;
};

class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(const RefPtr<EventListenerTouchOneByOne>& listener, Node* node);
    void removeEventListener(EventListenerTouchOneByOne* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    std::vector<EventListenerTouchOneByOne*> listenersForTarget(Node* node) const;

    // Touch dispatch is off while a scene transition runs.
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }

    // One finger at a time: further fingers are ignored until it lifts.
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    bool hasActiveTouch() const { return _active != nullptr; }
    // Touch events handed in so far, taken or not: a frame loop tells from it when the
    // player last did something.
    uint64_t touchEventsSeen() const { return _touchEventsSeen; }

    // The platform's back key (Esc on the desktop); nothing happens without a handler.
    std::function<void()> onBackKey;
    void backKey() { if (onBackKey && _enabled) { auto fn = onBackKey; fn(); } }

    size_t listenerCount() const { return _listeners.size(); }

private:
    std::vector<EventListenerTouchOneByOne*> orderedFrontToBack(Node* root) const;
    void finishTouch(bool cancelled, Vec2 location);
    void sweep();

    std::vector<RefPtr<EventListenerTouchOneByOne>> _listeners;
    RefPtr<Touch> _active;
    std::vector<RefPtr<EventListenerTouchOneByOne>> _claimed;
    bool _enabled = true;
    int _dispatching = 0;
    uint64_t _touchEventsSeen = 0;
};

}  // namespace engine
