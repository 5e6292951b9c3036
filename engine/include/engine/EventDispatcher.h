#pragma once
// One-by-one touch listeners attached to nodes. A touch goes front to back through the
// scene graph (reverse drawing order). A listener that claims the touch in began gets
// its moves and end; with swallowing on, listeners behind it get nothing. Pausing is a
// flag, not a count. Listeners of nodes off the stage are skipped.
//
// The platform's back key (Esc on the desktop) goes to one back-key listener: the one
// whose node is front-most among those on the stage and visible. A paused or disabled
// front-most listener means the key is ignored (its screen is frozen), and so does a
// running transition.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Touch.h"

namespace engine {

class Node;

// What every listener has: a node it follows, an enabled switch and the pause flag that
// pausing its node sets.
class EventListener : public Ref {
public:
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    bool isPaused() const { return _paused; }
    Node* getAssociatedNode() const { return _node; }

private:
    friend class EventDispatcher;
    bool _enabled = true;
    bool _paused = false;
    bool _removed = false;
    Node* _node = nullptr;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static RefPtr<EventListenerTouchOneByOne> create() { return makeRef<EventListenerTouchOneByOne>(); }
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }

private:
    bool _swallow = false;
};

class EventListenerBackKey : public EventListener {
public:
    static RefPtr<EventListenerBackKey> create(std::function<void()> onBackKey) {
        RefPtr<EventListenerBackKey> l = makeRef<EventListenerBackKey>();
        l->onBackKey = std::move(onBackKey);
        return l;
    }
    std::function<void()> onBackKey;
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

    // Back-key listeners follow their node like touch listeners: pausing, resuming and
    // removing for a target reach both kinds.
    void addBackKeyListener(const RefPtr<EventListenerBackKey>& listener, Node* node);
    void removeBackKeyListener(EventListenerBackKey* listener);
    std::vector<EventListenerBackKey*> backKeyListenersForTarget(Node* node) const;
    // The platform's back key; true when a listener took it.
    bool backKey();

    size_t listenerCount() const { return _listeners.size(); }

private:
    std::vector<EventListenerTouchOneByOne*> orderedFrontToBack(Node* root) const;
    void finishTouch(bool cancelled, Vec2 location);
    void sweep();
    // Calls fn(removed, paused) for every live listener of both kinds on node (or its subtree).
    template <class Fn>
    void forTarget(Node* node, bool recursive, Fn fn);

    std::vector<RefPtr<EventListenerTouchOneByOne>> _listeners;
    std::vector<RefPtr<EventListenerBackKey>> _backListeners;
    RefPtr<Touch> _active;
    std::vector<RefPtr<EventListenerTouchOneByOne>> _claimed;
    bool _enabled = true;
    int _dispatching = 0;
    uint64_t _touchEventsSeen = 0;
};

}  // namespace engine
