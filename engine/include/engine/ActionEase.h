/*
 * Bends the timing of another interval action without changing that action. The wrapper takes over
 * the inner action's duration and runs its own clock; each update sends the progress through
 * shape() and hands the result to the inner action's update(). The inner action's step() is not
 * called from here, so its own elapsed time plays no part. Start and stop are passed on, and the
 * start has to come first so that the inner action has its target.
 */
#pragma once
// Easing wrappers: they run an inner action with its progress reshaped by a curve.
#include "engine/ActionInterval.h"

namespace engine {

// The curves themselves, as pure functions of progress t in 0..1.
namespace ease {
// The wrappers below pass rate and period on as given, with no range check.
float in(float t, float rate);
float out(float t, float rate);
float inOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
}  // namespace ease

// Defaults where a caller gives no rate or period.
constexpr float kDefaultEaseRate = 2.0f;
constexpr float kDefaultElasticPeriod = 0.3f;

// reverse() is not overridden, so an eased action gives the null of FiniteTimeAction.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override { ActionInterval::startWithTarget(target); _inner->startWithTarget(target); }
    // The inner action can also be stopped on its own through getInnerAction(); the check keeps
    // its stop() from running twice.
    void stop() override { if (!_inner->isStopped()) _inner->stop(); ActionInterval::stop(); }
    // The shaped value is not clamped, so a curve that leaves 0..1 carries the inner action past
    // its ends. If shape(0.5) gives 0.25, half the time has passed but the inner action stands at
    // a quarter of its way.
    void update(float t) override { _inner->update(shape(t)); }
    virtual float shape(float t) const = 0;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    // inner must not be null, since its duration is read here. It is read once: a later
    // setDuration() on the inner action does not reach the wrapper.
    explicit ActionEase(const RefPtr<ActionInterval>& inner) : ActionInterval(inner->getDuration()), _inner(inner) {}
    // The cast relies on the clone of an interval action being an interval action too, which a
    // custom clone() has to keep.
    RefPtr<ActionInterval> cloneInner() const { return RefPtr<ActionInterval>(static_cast<ActionInterval*>(_inner->clone().get())); }
    RefPtr<ActionInterval> _inner;
};

// Param is pasted into the getter's name: Rate gives getRate(), Period gives getPeriod(). clone()
// passes _param on, as the default would otherwise replace the caller's value.
#define ENGINE_EASE_WITH_PARAM(Name, Param, Default, Fn)                                                  \
    class Name : public ActionEase {                                                                      \
    public:                                                                                               \
        static RefPtr<Name> create(const RefPtr<ActionInterval>& a, float p = Default) {                  \
            return RefPtr<Name>(new Name(a, p));                                                          \
        }                                                                                                 \
        float shape(float t) const override { return Fn(t, _param); }                                     \
        RefPtr<Action> clone() const override { return create(cloneInner(), _param); }                    \
        float get##Param() const { return _param; }                                                       \
                                                                                                          \
    protected:                                                                                            \
        Name(const RefPtr<ActionInterval>& a, float p) : ActionEase(a), _param(p) {}                      \
        float _param;                                                                                     \
    };

#define ENGINE_EASE(Name, Fn)                                                                             \
    class Name : public ActionEase {                                                                      \
    public:                                                                                               \
        static RefPtr<Name> create(const RefPtr<ActionInterval>& a) { return RefPtr<Name>(new Name(a)); } \
        float shape(float t) const override { return Fn(t); }                                             \
        RefPtr<Action> clone() const override { return create(cloneInner()); }                            \
                                                                                                          \
    protected:                                                                                            \
        explicit Name(const RefPtr<ActionInterval>& a) : ActionEase(a) {}                                 \
    };

// EaseIn::create(a) runs with rate 2, while EaseIn::create(a, 3) calls ease::in(t, 3) on each
// update.
ENGINE_EASE_WITH_PARAM(EaseIn, Rate, kDefaultEaseRate, ease::in)
ENGINE_EASE_WITH_PARAM(EaseOut, Rate, kDefaultEaseRate, ease::out)
ENGINE_EASE_WITH_PARAM(EaseInOut, Rate, kDefaultEaseRate, ease::inOut)
ENGINE_EASE_WITH_PARAM(EaseElasticIn, Period, kDefaultElasticPeriod, ease::elasticIn)
ENGINE_EASE_WITH_PARAM(EaseElasticOut, Period, kDefaultElasticPeriod, ease::elasticOut)
ENGINE_EASE_WITH_PARAM(EaseElasticInOut, Period, kDefaultElasticPeriod, ease::elasticInOut)
ENGINE_EASE(EaseSineIn, ease::sineIn)
ENGINE_EASE(EaseSineOut, ease::sineOut)
ENGINE_EASE(EaseSineInOut, ease::sineInOut)
ENGINE_EASE(EaseBackIn, ease::backIn)
ENGINE_EASE(EaseBackOut, ease::backOut)
ENGINE_EASE(EaseBackInOut, ease::backInOut)
ENGINE_EASE(EaseBounceIn, ease::bounceIn)
ENGINE_EASE(EaseBounceOut, ease::bounceOut)
ENGINE_EASE(EaseBounceInOut, ease::bounceInOut)

#undef ENGINE_EASE
#undef ENGINE_EASE_WITH_PARAM

}  // namespace engine
