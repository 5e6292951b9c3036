#pragma once
// Actions change a node over time. The action manager steps them once per frame.
// Subclass ActionInterval and override startWithTarget/update/stop for custom ones.
#include <cmath>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target) { _target = target; _originalTarget = target; _stopped = false; }
    // Runs on normal completion and on cancellation (stopAllActions, removal, scene change).
    virtual void stop() { _stopped = true; }
    virtual bool isDone() const { return true; }
    // dt: time since the previous step.
    virtual void step(float dt) {}
    // t: progress in 0..1.
    virtual void update(float t) {}
    virtual RefPtr<Action> clone() const = 0;

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }
    bool isStopped() const { return _stopped; }

protected:
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
    bool _stopped = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    virtual RefPtr<FiniteTimeAction> reverse() const { return nullptr; }

protected:
    float _duration = 0;
};

// Runs over a duration. The first step after start does not advance time.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return _elapsed >= _duration; }
    void step(float dt) override;
    float getElapsed() const { return _elapsed; }

protected:
    explicit ActionInterval(float duration);
    float _elapsed = 0;
    bool _firstTick = true;
};

// Happens at once, on the action manager's next step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override { FiniteTimeAction::startWithTarget(target); _done = false; }
    bool isDone() const override { return _done; }
    void step(float dt) override { update(1); }
    void update(float t) override { _done = true; execute(); }
    virtual void execute() = 0;

protected:
    bool _done = false;
};

// Runs another action over and over until stopped.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(const RefPtr<ActionInterval>& action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    RefPtr<Action> clone() const override { return create(RefPtr<ActionInterval>(static_cast<ActionInterval*>(_inner->clone().get()))); }

private:
    RefPtr<ActionInterval> _inner;
};

}  // namespace engine
