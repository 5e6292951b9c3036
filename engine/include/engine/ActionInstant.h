/*
 * Each class supplies an execute(), which the base runs from update() after marking the action
 * done; step() gets there by calling update(1). A parent action that calls update() directly
 * triggers it as well, and a second update() runs it again, as the done flag is not checked there.
 * The classes that change the node themselves do nothing when the target is null.
 */
#pragma once
// Instant actions: call-backs, show and hide, removal, placing.
#include <functional>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Node.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn) { return RefPtr<CallFunc>(new CallFunc(std::move(fn))); }
    // The local copy keeps the callable and its captures alive if the call-back destroys this
    // action. An empty function is skipped, and the action still counts as done.
    void execute() override { if (_fn) { auto fn = _fn; fn(); } }
    RefPtr<Action> clone() const override { return create(_fn); }

protected:
    explicit CallFunc(std::function<void()> fn) : _fn(std::move(fn)) {}
    std::function<void()> _fn;
};

// Passes the node that runs the action; the node stays alive during the call.
class CallFuncN : public ActionInstant {
public:
    static RefPtr<CallFuncN> create(std::function<void(Node*)> fn) { return RefPtr<CallFuncN>(new CallFuncN(std::move(fn))); }
    void startWithTarget(Node* target) override { ActionInstant::startWithTarget(target); _node = target; }
    // The local copies of function and node outlast the action, should the call-back drop it. A
    // null target is passed on as null.
    void execute() override { if (_fn) { auto fn = _fn; RefPtr<Node> n = _node; fn(n.get()); } }
    void stop() override { ActionInstant::stop(); }
    RefPtr<Action> clone() const override { return create(_fn); }

protected:
    explicit CallFuncN(std::function<void(Node*)> fn) : _fn(std::move(fn)) {}
    std::function<void(Node*)> _fn;
    // A counted reference, where _target is only a raw pointer.
    RefPtr<Node> _node;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create() { return RefPtr<Show>(new Show()); }
    void execute() override { if (_target) _target->setVisible(true); }
    RefPtr<Action> clone() const override { return create(); }
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create() { return RefPtr<Hide>(new Hide()); }
    void execute() override { if (_target) _target->setVisible(false); }
    RefPtr<Action> clone() const override { return create(); }
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create() { return RefPtr<ToggleVisibility>(new ToggleVisibility()); }
    // Reads the visibility when it runs, not at the start, so two toggles in a row leave the node
    // as it was.
    void execute() override { if (_target) _target->setVisible(!_target->isVisible()); }
    RefPtr<Action> clone() const override { return create(); }
};

class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true) { return RefPtr<RemoveSelf>(new RemoveSelf(cleanup)); }
    // This may drop the parent's reference to the node, so do not use _target after it.
    void execute() override { if (_target) _target->removeFromParentAndCleanup(_cleanup); }
    RefPtr<Action> clone() const override { return create(_cleanup); }

protected:
    explicit RemoveSelf(bool cleanup) : _cleanup(cleanup) {}
    bool _cleanup;
};

class Place : public ActionInstant {
public:
    static RefPtr<Place> create(const Vec2& p) { return RefPtr<Place>(new Place(p)); }
    void execute() override { if (_target) _target->setPosition(_pos); }
    RefPtr<Action> clone() const override { return create(_pos); }

protected:
    explicit Place(const Vec2& p) : _pos(p) {}
    Vec2 _pos;
};

}  // namespace engine
