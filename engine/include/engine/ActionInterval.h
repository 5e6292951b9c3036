/*
 * Defines timed changes to a node and the containers that combine them. The inherited clock
 * supplies the progress for update(); fields such as _start belong to one run, so
 * startWithTarget() has to come before it. The simple actions clone from their settings alone, so
 * a copy made in mid-run starts afresh. Containers hold counted references to their children and,
 * having no step() of their own, drive them from update(). Objects come from create(), as the
 * constructors are protected.
 */
#pragma once
// Actions over time: moves, jumps, curves, scale, rotation, fades, blink, delay and
// the composites Sequence, Spawn and Repeat.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"

namespace engine {

// The start is known only once the action runs, so there is no reverse() here and the inherited
// one returns null.
class MoveTo : public ActionInterval {
public:
    static RefPtr<MoveTo> create(float duration, const Vec2& to) { return RefPtr<MoveTo>(new MoveTo(duration, to)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _to); }

protected:
    MoveTo(float d, const Vec2& to) : ActionInterval(d), _to(to) {}
    Vec2 _to, _start, _delta;
};

class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float duration, const Vec2& by) { return RefPtr<MoveBy>(new MoveBy(duration, by)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _by); }
    // Negating the offset needs no start position, so this works before the action has run: (30,
    // -10) becomes (-30, 10).
    RefPtr<FiniteTimeAction> reverse() const override { return create(_duration, -_by); }

protected:
    MoveBy(float d, const Vec2& by) : ActionInterval(d), _by(by) {}
    Vec2 _by, _start;
};

// Hops along a straight line: `jumps` parabolas of the given height.
class JumpBy : public ActionInterval {
public:
    static RefPtr<JumpBy> create(float duration, const Vec2& by, float height, int jumps) {
        return RefPtr<JumpBy>(new JumpBy(duration, by, height, jumps));
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _delta, _height, _jumps); }

protected:
    JumpBy(float d, const Vec2& by, float h, int j) : ActionInterval(d), _delta(by), _height(h), _jumps(j) {}
    Vec2 _delta, _start;
    float _height;
    int _jumps;
};

class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float duration, const Vec2& to, float height, int jumps) {
        return RefPtr<JumpTo>(new JumpTo(duration, to, height, jumps));
    }
    // The inherited update() knows _delta but not _to, so the way from the node's position to _to
    // has to be in _delta when this returns. From (100, 0) to (160, 40) that is (60, 40).
    void startWithTarget(Node* target) override;
    // Clones from _to, since _delta fits only the position this run started from.
    RefPtr<Action> clone() const override { return create(_duration, _to, _height, _jumps); }

protected:
    JumpTo(float d, const Vec2& to, float h, int j) : JumpBy(d, Vec2(), h, j), _to(to) {}
    Vec2 _to;
};

// BezierTo reads these points as absolute and BezierBy as offsets. The struct does not say which,
// so a config cannot be handed from one to the other unchanged.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
};

// A cubic curve from the node's position to the end point, through absolute control points.
class BezierTo : public ActionInterval {
public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& c) { return RefPtr<BezierTo>(new BezierTo(duration, c)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _config); }
    // The curve's point at progress t, in the parent's space.
    Vec2 pointAt(float t) const;

protected:
    BezierTo(float d, const BezierConfig& c) : ActionInterval(d), _config(c) {}
    BezierConfig _config;
    Vec2 _start;
};

// Control points and end relative to the start position.
class BezierBy : public BezierTo {
public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& c) { return RefPtr<BezierBy>(new BezierBy(duration, c)); }
    // The inherited update() and pointAt() work on absolute points, so the offsets have to be
    // turned into positions here. With a start at (100, 50), an end offset of (40, 0) becomes
    // (140, 50).
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override { return create(_duration, _relative); }

protected:
    BezierBy(float d, const BezierConfig& c) : BezierTo(d, c), _relative(c) {}
    // The offsets as given, kept apart from _config so that a clone begins from them and not from
    // the positions of an earlier run.
    BezierConfig _relative;
};

class ScaleTo : public ActionInterval {
public:
    static RefPtr<ScaleTo> create(float duration, float s) { return create(duration, s, s); }
    static RefPtr<ScaleTo> create(float duration, float sx, float sy) { return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _endX, _endY); }

protected:
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), _endX(sx), _endY(sy) {}
    float _endX, _endY, _startX = 1, _startY = 1;
};

class ScaleBy : public ScaleTo {
public:
    static RefPtr<ScaleBy> create(float duration, float s) { return create(duration, s, s); }
    static RefPtr<ScaleBy> create(float duration, float sx, float sy) { return RefPtr<ScaleBy>(new ScaleBy(duration, sx, sy)); }
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override { return create(_duration, _byX, _byY); }

protected:
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), _byX(sx), _byY(sy) {}
    // The values as given, kept apart from _endX and _endY, which the inherited update() aims for
    // and which depend on the scale at the start.
    float _byX, _byY;
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float duration, float angle) { return RefPtr<RotateTo>(new RotateTo(duration, angle)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _to); }

protected:
    RotateTo(float d, float a) : ActionInterval(d), _to(a) {}
    float _to, _start = 0, _diff = 0;
};

class RotateBy : public ActionInterval {
public:
    // The delta is stored as given, so 720 is not cut down to a single turn, and its reverse is
    // -720.
    static RefPtr<RotateBy> create(float duration, float delta) { return RefPtr<RotateBy>(new RotateBy(duration, delta)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _delta); }
    RefPtr<FiniteTimeAction> reverse() const override { return create(_duration, -_delta); }

protected:
    RotateBy(float d, float a) : ActionInterval(d), _delta(a) {}
    float _delta, _start = 0;
};

// Opacity from its present value to a target (0..255).
class FadeTo : public ActionInterval {
public:
    // The opacity is a byte, so a larger number wraps before it gets here: 256 turns into 0 and
    // 300 into 44.
    static RefPtr<FadeTo> create(float duration, uint8_t opacity) { return RefPtr<FadeTo>(new FadeTo(duration, opacity)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _to); }

protected:
    FadeTo(float d, uint8_t o) : ActionInterval(d), _to(o) {}
    uint8_t _to, _from = 255;
};

// Sets only the end value, 255. The fade begins at the node's present opacity, so a node that is
// already opaque shows no change.
class FadeIn : public FadeTo {
public:
    static RefPtr<FadeIn> create(float duration) { return RefPtr<FadeIn>(new FadeIn(duration)); }
    // Keeps the copy a FadeIn; the inherited clone() would give a plain FadeTo.
    RefPtr<Action> clone() const override { return create(_duration); }

protected:
    explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class FadeOut : public FadeTo {
public:
    static RefPtr<FadeOut> create(float duration) { return RefPtr<FadeOut>(new FadeOut(duration)); }
    RefPtr<Action> clone() const override { return create(_duration); }

protected:
    explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class TintTo : public ActionInterval {
public:
    static RefPtr<TintTo> create(float duration, Color3B to) { return RefPtr<TintTo>(new TintTo(duration, to)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return create(_duration, _to); }

protected:
    TintTo(float d, Color3B c) : ActionInterval(d), _to(c) {}
    Color3B _to, _from;
};

// Toggles visibility `times` times; the original visibility comes back when it stops.
class Blink : public ActionInterval {
public:
    static RefPtr<Blink> create(float duration, int times) { return RefPtr<Blink>(new Blink(duration, times)); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override { return create(_duration, _times); }

protected:
    Blink(float d, int times) : ActionInterval(d), _times(times) {}
    int _times;
    // Needed by stop(), so a container has to stop a finished Blink and not just drop it.
    bool _originalVisible = true;
};

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float duration) { return RefPtr<DelayTime>(new DelayTime(duration)); }
    // There is nothing to change: the clock, or the container's clock, does the waiting.
    void update(float) override {}
    RefPtr<Action> clone() const override { return create(_duration); }
    // A pause backwards is the same pause, so this gives a usable action where the default returns
    // null.
    RefPtr<FiniteTimeAction> reverse() const override { return create(_duration); }

protected:
    explicit DelayTime(float d) : ActionInterval(d) {}
};

using ActionList = std::vector<RefPtr<FiniteTimeAction>>;

// One action after the other. Instant actions that fall in the same frame all run.
class Sequence : public ActionInterval {
public:
    static RefPtr<Sequence> create(ActionList actions);
    // Converts each pointer to the base type, in argument order. Types not derived from
    // FiniteTimeAction, such as RepeatForever, do not compile, which keeps endless actions out of
    // a sequence.
    template <class... A>
    static RefPtr<Sequence> create(const RefPtr<A>&... a) { return create(ActionList{RefPtr<FiniteTimeAction>(a.get())...}); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

protected:
    explicit Sequence(ActionList actions);
    void startChild(size_t i);
    ActionList _actions;
    std::vector<float> _starts;
    // -1 means that no child has been started, as 0 is already the first one. Check the sign
    // before comparing it with a size_t, where -1 becomes the largest value.
    int _current = -1;
    // Starts true because no child is running yet that would need a stop().
    bool _currentStopped = true;
};

// All actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static RefPtr<Spawn> create(ActionList actions);
    template <class... A>
    static RefPtr<Spawn> create(const RefPtr<A>&... a) { return create(ActionList{RefPtr<FiniteTimeAction>(a.get())...}); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override;

protected:
    explicit Spawn(ActionList actions);
    ActionList _actions;
    // One flag per child, as they can end at different times: with durations of 1 and 3 seconds
    // the first is through when t reaches 1/3.
    std::vector<bool> _finished;
};

class Repeat : public ActionInterval {
public:
    // Takes any finite action, so an instant one can be repeated too. times is unsigned: a
    // negative argument turns into a huge count.
    static RefPtr<Repeat> create(const RefPtr<FiniteTimeAction>& action, unsigned int times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    // Counts finished rounds instead of asking the clock, so rounding in the elapsed time cannot
    // drop the last one. With 3 times it is done when _completed reaches 3; with 0 it is done from
    // the start.
    bool isDone() const override { return _completed >= _times; }
    RefPtr<Action> clone() const override;

protected:
    Repeat(const RefPtr<FiniteTimeAction>& a, unsigned int times);
    RefPtr<FiniteTimeAction> _inner;
    unsigned int _times;
    unsigned int _completed = 0;
    bool _innerRunning = false;
};

}  // namespace engine
