/*
 * Runs call-backs over time: per-frame updates ordered by priority, and keyed timers grouped by
 * target. update() drives both, first the updates and then the timers, passing on elapsed seconds.
 * Call-backs may schedule or unschedule while it runs, so removal sets a flag and sweep() erases
 * the flagged entries once _updating is false, and additions carry addedThisFrame until the pass
 * ends. Targets are held by reference as long as an entry for them stays in either list.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

// One keyed call-back of a target. elapsed counts the seconds since the last call; while useDelay
// is set it is measured against delay, afterwards against interval. Unless it is kRepeatForever,
// repeat counts the calls after the first, so 0 means one call and 2 means three.
struct Scheduler::Timer {
    std::string key;
    Callback callback;
    float interval = 0;
    float delay = 0;
    unsigned int repeat = 0;
    unsigned int timesExecuted = 0;
    float elapsed = 0;
    bool useDelay = false;
    bool removed = false;
    bool addedThisFrame = false;
};

struct Scheduler::TargetEntry {
    RefPtr<Ref> target;
    std::vector<std::shared_ptr<Timer>> timers;
    bool paused = false;
};

struct Scheduler::UpdateEntry {
    RefPtr<Ref> target;
    int priority = 0;
    Callback callback;
    bool paused = false;
    bool removed = false;
    bool addedThisFrame = false;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::TargetEntry* Scheduler::findTarget(Ref* target) const {
    for (auto& e : _targets)
        if (e->target.get() == target) return e.get();
    return nullptr;
}

void Scheduler::schedule(Callback cb, Ref* target, float interval, unsigned int repeat, float delay, bool paused,
                         const std::string& key) {
    if (!target || !cb) return;
    TargetEntry* entry = findTarget(target);
    if (!entry) {
        auto e = std::make_shared<TargetEntry>();
        e->target = target;
        // paused is read only here, when the target gets an entry; a target that already has one
        // keeps its own state.
        e->paused = paused;
        _targets.push_back(e);
        entry = e.get();
    }
    for (auto& t : entry->timers) {
        if (t->key == key && !t->removed) {
            // Live key: update in place, never a second registration.
            t->interval = interval;
            // elapsed, timesExecuted and useDelay are left alone, so the time already waited and
            // the calls already made still count.
            t->repeat = repeat;
            t->delay = delay;
            t->callback = std::move(cb);
            return;
        }
    }
    auto t = std::make_shared<Timer>();
    t->key = key;
    t->callback = std::move(cb);
    t->interval = interval;
    t->delay = delay;
    t->repeat = repeat;
    t->useDelay = delay > 0;
    t->addedThisFrame = _updating;
    entry->timers.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    TargetEntry* entry = findTarget(target);
    if (!entry) return;
    for (auto& t : entry->timers) {
        if (t->key == key && !t->removed) {
            t->removed = true;
            _needsSweep = true;
        }
    }
    // During update() the lists must not shrink, as its loops walk them by index; it sweeps at the
    // end instead.
    if (!_updating) sweep();
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    TargetEntry* entry = findTarget(target);
    if (!entry) return false;
    for (auto& t : entry->timers)
        if (t->key == key && !t->removed) return true;
    return false;
}

// Holds one live entry per target. A repeated call swaps the call-back and the paused state but
// leaves the entry at its old priority.
void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback cb) {
    if (!target || !cb) return;
    for (auto& u : _updates) {
        if (u->target.get() == target && !u->removed) {
            u->callback = std::move(cb);
            u->paused = paused;
            return;
        }
    }
    auto u = std::make_shared<UpdateEntry>();
    u->target = target;
    u->priority = priority;
    u->callback = std::move(cb);
    u->paused = paused;
    u->addedThisFrame = _updating;
    // Stable by priority: after every entry of the same or lower priority.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), priority,
                                [](int p, const std::shared_ptr<UpdateEntry>& e) { return p < e->priority; });
    _updates.insert(pos, std::move(u));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : _updates)
        if (u->target.get() == target) { u->removed = true; _needsSweep = true; }
    if (!_updating) sweep();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (TargetEntry* entry = findTarget(target)) {
        for (auto& t : entry->timers) t->removed = true;
        _needsSweep = true;
    }
    for (auto& u : _updates)
        if (u->target.get() == target) { u->removed = true; _needsSweep = true; }
    if (!_updating) sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& e : _targets)
        for (auto& t : e->timers) t->removed = true;
    for (auto& u : _updates) u->removed = true;
    _needsSweep = true;
    if (!_updating) sweep();
}

void Scheduler::pauseTarget(Ref* target) {
    if (TargetEntry* e = findTarget(target)) e->paused = true;
    for (auto& u : _updates)
        if (u->target.get() == target) u->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (TargetEntry* e = findTarget(target)) e->paused = false;
    for (auto& u : _updates)
        if (u->target.get() == target) u->paused = false;
}

// The timers' state wins when the target has both timers and an update; an unknown target counts
// as not paused.
bool Scheduler::isTargetPaused(Ref* target) const {
    if (TargetEntry* e = findTarget(target)) return e->paused;
    for (auto& u : _updates)
        if (u->target.get() == target) return u->paused;
    return false;
}

void Scheduler::sweep() {
    for (auto& e : _targets) {
        auto& v = e->timers;
        v.erase(std::remove_if(v.begin(), v.end(), [](auto& t) { return t->removed; }), v.end());
    }
    // Releasing a target can destroy it, and its destructor may unschedule more: move
    // the dead entries out first, then drop them.
    std::vector<std::shared_ptr<TargetEntry>> dead;
    for (auto it = _targets.begin(); it != _targets.end();) {
        if ((*it)->timers.empty()) { dead.push_back(std::move(*it)); it = _targets.erase(it); }
        else ++it;
    }
    std::vector<std::shared_ptr<UpdateEntry>> deadUpdates;
    for (auto it = _updates.begin(); it != _updates.end();) {
        if ((*it)->removed) { deadUpdates.push_back(std::move(*it)); it = _updates.erase(it); }
        else ++it;
    }
    // Reset while the dead entries still exist: they are dropped on return, and a destructor that
    // unschedules then finds both lists consistent.
    _needsSweep = false;
}

// Returns 0 while an unpaused per-frame update exists, infinity when nothing is waiting, else the
// shortest wait: interval 2 with 1.5 elapsed gives 0.5. An overdue timer counts as 0, not as a
// negative wait.
float Scheduler::secondsUntilNextCall() const {
    for (auto& u : _updates)
        if (!u->removed && !u->paused) return 0;
    float soonest = std::numeric_limits<float>::infinity();
    for (auto& e : _targets) {
        if (e->paused) continue;
        for (auto& t : e->timers) {
            if (t->removed) continue;
            const float due = t->useDelay ? t->delay : t->interval;
            soonest = std::min(soonest, std::max(0.f, due - t->elapsed));
        }
    }
    return soonest;
}

void Scheduler::update(float dt) {
    _updating = true;
    // Per-frame updates, by priority.
    const size_t updateCount = _updates.size();
    for (size_t i = 0; i < updateCount && i < _updates.size(); ++i) {
        // Copied, since a call-back that schedules an update can reallocate the vector.
        std::shared_ptr<UpdateEntry> u = _updates[i];
        if (u->removed || u->paused || u->addedThisFrame) continue;
        RefPtr<Ref> keep = u->target;
        // Called through a copy because scheduleUpdate() may replace u->callback while it runs.
        Callback cb = u->callback;
        cb(dt);
    }
    // Timers, by target registration order, then key registration order.
    const size_t targetCount = _targets.size();
    for (size_t i = 0; i < targetCount && i < _targets.size(); ++i) {
        std::shared_ptr<TargetEntry> e = _targets[i];
        if (e->paused) continue;
        RefPtr<Ref> keep = e->target;
        const size_t timerCount = e->timers.size();
        for (size_t j = 0; j < timerCount && j < e->timers.size(); ++j) {
            std::shared_ptr<Timer> t = e->timers[j];
            if (t->removed || t->addedThisFrame) continue;
            // An earlier call-back of this target may have paused it in this very pass.
            if (e->paused) break;
            t->elapsed += dt;
            float due = t->useDelay ? t->delay : t->interval;
            // kEpsilon lets a timer fire when rounding leaves elapsed just short of due; passed is
            // then raised to due.
            if (t->elapsed + kEpsilon < due) continue;
            float passed = std::max(t->elapsed, due);
            // The excess is dropped, and a timer fires at most once per pass: interval 0.5 with
            // steps of 0.3 fires at 0.6 and starts again from 0.
            t->elapsed = 0;
            t->useDelay = false;
            bool last = t->repeat != kRepeatForever && t->timesExecuted >= t->repeat;
            ++t->timesExecuted;
            if (last) { t->removed = true; _needsSweep = true; }
            Callback cb = t->callback;  // the call-back may reschedule and replace it
            cb(passed);
            // A reschedule of this key from inside its own call-back revives it.
        }
    }
    _updating = false;
    for (auto& e : _targets)
        for (auto& t : e->timers) t->addedThisFrame = false;
    for (auto& u : _updates) u->addedThisFrame = false;
    if (_needsSweep) sweep();
}

}  // namespace engine
