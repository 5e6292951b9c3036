/*
 * Runs actions that last a known time. step() turns frame times into a progress t from 0 to 1 and
 * hands it to update(), which each action implements by interpolating from values captured in
 * startWithTarget(). Sequence, Spawn and Repeat are intervals too: their update() converts t back
 * into time or run counts and drives the children's update() directly, not their step(). They must
 * therefore start and stop the children themselves, and flags record which children still need a
 * stop().
 */
#include "engine/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace engine {

// ---- ActionInterval / RepeatForever (declared in Action.h) ----

ActionInterval::ActionInterval(float duration) {
    // A zero duration would divide by zero; it still completes in one step.
    _duration = (std::isfinite(duration) && duration > 0) ? duration : 0;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

// The first step after a start ignores dt and shows progress 0, so a long frame before the start
// does not skip the beginning. Later steps add dt without a cap; only t is clamped, which lets
// RepeatForever read the overshoot from the elapsed time.
void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    } else {
        _elapsed += dt;
    }
    float t = _duration > 0 ? std::clamp(_elapsed / _duration, 0.0f, 1.0f) : 1.0f;
    if (_duration <= 0) _elapsed = 0.0f;
    update(t);
    if (_duration <= 0) _elapsed = 1.0f;  // done
}

RefPtr<RepeatForever> RepeatForever::create(const RefPtr<ActionInterval>& action) {
    auto r = makeRef<RepeatForever>();
    r->_inner = action;
    return r;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (_inner) _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_inner && !_inner->isStopped()) _inner->stop();
    Action::stop();
}

// Carries the time past the end into the next round so that the loop does not drift. With a
// duration of 1 and 1.05 elapsed, 0.05 is left over. The step(0) is needed because the first step
// after a start discards its dt; without it the 0.05 would be lost.
void RepeatForever::step(float dt) {
    if (!_inner) return;
    _inner->step(dt);
    if (_inner->isDone()) {
        float over = _inner->getDuration() > 0 ? _inner->getElapsed() - _inner->getDuration() : 0;
        _inner->stop();
        _inner->startWithTarget(_target);
        _inner->step(0);
        if (over > 0) _inner->step(over);
    }
}

// ---- moves ----

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _delta = _to - _start;
}
void MoveTo::update(float t) { if (_target) _target->setPosition(_start + _delta * t); }

// The start is read on every start, so repeated runs add up. During a run update() writes an
// absolute position, which replaces whatever else moved the target in the meantime.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void MoveBy::update(float t) { if (_target) _target->setPosition(_start + _by * t); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void JumpBy::update(float t) {
    if (!_target) return;
    // frac is the progress within the current hop, and 4 * frac * (1 - frac) is a parabola that
    // peaks at 1 in its middle. With two jumps, t = 0.25 gives frac = 0.5, so the node is at full
    // height plus a quarter of _delta.y. A negative jump count acts as 0 and leaves a straight
    // line.
    float frac = std::fmod(t * std::max(_jumps, 0), 1.0f);
    if (t >= 1.0f) frac = 0;
    float y = _height * 4 * frac * (1 - frac) + _delta.y * t;
    _target->setPosition(_start + Vec2(_delta.x * t, y));
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which captures _start; the target point is turned into an offset
    // from it.
    _delta = _to - _start;
}

// Cubic Bezier curve whose four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
Vec2 BezierTo::pointAt(float t) const {
    float u = 1 - t;
    return _start * (u * u * u) + _config.controlPoint_1 * (3 * u * u * t) + _config.controlPoint_2 * (3 * u * t * t) +
           _config.endPosition * (t * t * t);
}
void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}
void BezierTo::update(float t) { if (_target) _target->setPosition(pointAt(t)); }

void BezierBy::startWithTarget(Node* target) {
    BezierTo::startWithTarget(target);
    // The absolute points are rebuilt from _relative on every start. _relative itself stays
    // unchanged, so a repeated run continues from wherever the node is by then.
    _config.endPosition = _start + _relative.endPosition;
    _config.controlPoint_1 = _start + _relative.controlPoint_1;
    _config.controlPoint_2 = _start + _relative.controlPoint_2;
}

// ---- scale, rotation, colour ----

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_startX + (_endX - _startX) * t);
    _target->setScaleY(_startY + (_endY - _startY) * t);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The end is derived from the scale at each start, so repeats multiply: a factor of 2 run
    // twice gives 4 times the scale.
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = std::fmod(target->getRotation(), 360.0f);
    _diff = _to - _start;
    // Takes the shorter way round by correcting the difference by one turn. From 350 to 10 the
    // difference is -340, which becomes 20, so the rotation ends at 370. Only a single turn is
    // corrected, so a difference beyond 540 either way stays longer than half a turn.
    if (_diff > 180) _diff -= 360;
    if (_diff < -180) _diff += 360;
}
void RotateTo::update(float t) { if (_target) _target->setRotation(_start + _diff * t); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}
void RotateBy::update(float t) { if (_target) _target->setRotation(_start + _delta * t); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}
void FadeTo::update(float t) {
    // Rounding to nearest keeps the fade from lagging a step behind, as truncation would. For t
    // from 0 to 1 the result lies between the two opacities and fits the byte.
    if (_target) _target->setOpacity(static_cast<uint8_t>(std::lround(_from + (float(_to) - _from) * t)));
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}
void TintTo::update(float t) {
    if (!_target) return;
    auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (float(b) - a) * t)); };
    _target->setColor({mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)});
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}
void Blink::update(float t) {
    if (!_target || _times <= 0) return;
    if (t >= 1.0f) { _target->setVisible(_originalVisible); return; }
    // Each blink is one slice, hidden in its first half and visible in its second. With two blinks
    // a slice is 0.5, so t = 0.1 hides the node and t = 0.3 shows it.
    float slice = 1.0f / _times;
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}
void Blink::stop() {
    // An action cut short in a hidden half would leave the node invisible. The _stopped test keeps
    // a repeated stop() from overwriting a visibility set later.
    if (_target && !_stopped) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// ---- Sequence ----

static float totalDuration(const ActionList& a) {
    float d = 0;
    for (auto& x : a) d += x ? x->getDuration() : 0;
    return d;
}

RefPtr<Sequence> Sequence::create(ActionList actions) { return RefPtr<Sequence>(new Sequence(std::move(actions))); }

Sequence::Sequence(ActionList actions) : ActionInterval(totalDuration(actions)) {
    for (auto& a : actions)
        if (a) _actions.push_back(a);
    float t = 0;
    // Start time of each child on the sequence's own clock: durations 1, 2 and 0.5 give 0, 1 and
    // 3. Null entries were dropped above and count as 0 in the total, so both agree.
    for (auto& a : _actions) { _starts.push_back(t); t += a->getDuration(); }
}

RefPtr<Action> Sequence::clone() const {
    ActionList copy;
    for (auto& a : _actions) copy.push_back(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(a->clone().get())));
    return create(std::move(copy));
}

// No child starts here. Each one starts when its turn comes in update(), so that it captures the
// state its predecessor left, such as the position after a move.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = -1;
    _currentStopped = true;
}

void Sequence::startChild(size_t i) {
    _current = static_cast<int>(i);
    _currentStopped = false;
    _actions[i]->startWithTarget(_target);
}

void Sequence::update(float t) {
    if (_actions.empty()) return;
    const float now = t * _duration;
    // A call-back in a child may drop the last other reference to this sequence; this one keeps it
    // alive until update() returns.
    RefPtr<Sequence> keep(this);
    if (_current < 0) startChild(0);
    for (;;) {
        size_t i = static_cast<size_t>(_current);
        RefPtr<FiniteTimeAction> a = _actions[i];
        float d = a->getDuration();
        float end = _starts[i] + d;
        bool last = i + 1 == _actions.size();
        // One large step can finish several children, and each still gets its update(1) and stop()
        // in order. With three children of 1 second and now = 2.5, the first two are completed and
        // the third gets 0.5. At t = 1 all but the last are passed regardless of rounding in the
        // summed times.
        if (!last && (now >= end || t >= 1.0f)) {
            a->update(1.0f);
            if (!_currentStopped) { _currentStopped = true; a->stop(); }
            startChild(i + 1);
            continue;
        }
        float local = d > 0 ? std::clamp((now - _starts[i]) / d, 0.0f, 1.0f) : 1.0f;
        if (last && t >= 1.0f) local = 1.0f;
        if (!_currentStopped) a->update(local);
        if (last && local >= 1.0f && !_currentStopped) { _currentStopped = true; a->stop(); }
        break;
    }
}

// Only the current child can be running. The flag is set before its stop(), so a nested call does
// not stop it twice.
void Sequence::stop() {
    if (_current >= 0 && !_currentStopped) {
        _currentStopped = true;
        _actions[static_cast<size_t>(_current)]->stop();
    }
    ActionInterval::stop();
}

// ---- Spawn ----

static float maxDuration(const ActionList& a) {
    float d = 0;
    for (auto& x : a) d = std::max(d, x ? x->getDuration() : 0.0f);
    return d;
}

RefPtr<Spawn> Spawn::create(ActionList actions) { return RefPtr<Spawn>(new Spawn(std::move(actions))); }

Spawn::Spawn(ActionList actions) : ActionInterval(maxDuration(actions)) {
    for (auto& a : actions)
        if (a) _actions.push_back(a);
}

RefPtr<Action> Spawn::clone() const {
    ActionList copy;
    for (auto& a : _actions) copy.push_back(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(a->clone().get())));
    return create(std::move(copy));
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    for (auto& a : _actions) a->startWithTarget(target);
}

// All children share one clock, and a shorter one is finished and stopped early. With durations 1
// and 3, t = 0.5 means 1.5 seconds: the first gets 1 and is stopped, the second gets 0.5.
void Spawn::update(float t) {
    RefPtr<Spawn> keep(this);
    const float now = t * _duration;
    for (size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        float d = _actions[i]->getDuration();
        float local = d > 0 ? std::clamp(now / d, 0.0f, 1.0f) : 1.0f;
        if (t >= 1.0f) local = 1.0f;
        _actions[i]->update(local);
        if (local >= 1.0f) { _finished[i] = true; _actions[i]->stop(); }
    }
}

void Spawn::stop() {
    // Before the first start _finished is empty, so the size test skips children that were never
    // started.
    for (size_t i = 0; i < _actions.size(); ++i)
        if (i < _finished.size() && !_finished[i]) { _finished[i] = true; _actions[i]->stop(); }
    ActionInterval::stop();
}

// ---- Repeat ----

RefPtr<Repeat> Repeat::create(const RefPtr<FiniteTimeAction>& action, unsigned int times) {
    return RefPtr<Repeat>(new Repeat(action, times));
}

Repeat::Repeat(const RefPtr<FiniteTimeAction>& a, unsigned int times)
    : ActionInterval(a ? a->getDuration() * times : 0), _inner(a), _times(a ? times : 0) {}

RefPtr<Action> Repeat::clone() const {
    return create(RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(_inner->clone().get())), _times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _completed = 0;
    _innerRunning = false;
    if (_inner && _times > 0) { _inner->startWithTarget(target); _innerRunning = true; }
}

void Repeat::update(float t) {
    if (!_inner || _times == 0) { _completed = _times; return; }
    RefPtr<Repeat> keep(this);
    // Position counted in runs: 3 times at t = 0.5 gives 1.5, so one run is completed, the inner
    // action is started again and gets 0.5. Restarting lets a relative action capture its new
    // start, so its offsets add up. No restart follows the last run.
    float pos = t >= 1.0f ? float(_times) : t * _times;
    while (_completed < _times && float(_completed + 1) <= pos) {
        _inner->update(1.0f);
        if (_innerRunning) { _innerRunning = false; _inner->stop(); }
        ++_completed;
        if (_completed < _times) { _inner->startWithTarget(_target); _innerRunning = true; }
    }
    if (_completed < _times && _innerRunning) _inner->update(pos - _completed);
}

void Repeat::stop() {
    if (_innerRunning) { _innerRunning = false; _inner->stop(); }
    ActionInterval::stop();
}

}  // namespace engine
