#pragma once
// Keyed timers and per-frame updates. One call per frame at most for each timer,
// passing the time accumulated since its last call (never less than its interval).
// Rescheduling a live key updates its interval and delay and keeps its elapsed time.
// A timer may unschedule or reschedule itself, or others, from its own call-back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned int kRepeatForever = 0xfffffffe;
    // "Due" tolerance, so a 1/60 s timer fires on every 1/60 s frame despite rounding.
    static constexpr float kEpsilon = 1e-4f;

    static RefPtr<Scheduler> create() { return makeRef<Scheduler>(); }
    Scheduler();
    ~Scheduler() override;

    // repeat n means n + 1 calls; kRepeatForever never ends. Interval 0 means every frame.
    void schedule(Callback cb, Ref* target, float interval, unsigned int repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, Ref* target) const;
    // Per-frame update; lower priority runs first. One per target.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback cb);
    void unscheduleUpdate(Ref* target);
    // Removes timers and the update of the target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    void update(float dt);
    // Seconds of frame time until the next call-back is due: 0 while a per-frame update
    // or an every-frame timer is live, infinity when nothing is scheduled. Paused
    // targets do not count.
    float secondsUntilNextCall() const;

private:
    struct Timer;
    struct TargetEntry;
    struct UpdateEntry;
    TargetEntry* findTarget(Ref* target) const;
    void sweep();

    std::vector<std::shared_ptr<TargetEntry>> _targets;
    std::vector<std::shared_ptr<UpdateEntry>> _updates;
    bool _updating = false;
    bool _needsSweep = false;
};

}  // namespace engine
