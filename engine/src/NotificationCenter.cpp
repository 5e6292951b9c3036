/*
 * Delivers named notifications to callbacks registered per target, through one lazily created
 * instance. Observers are shared records that are first marked as removed and only later erased by
 * sweep, so removal from inside a callback takes effect at once without disturbing a post in
 * progress. Targets are held weakly, so registering does not keep them alive.
 */
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

namespace {
NotificationCenter* g_center = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!g_center) g_center = new NotificationCenter();
    return g_center;
}

void NotificationCenter::destroyInstance() {
    delete g_center;
    g_center = nullptr;
}

void NotificationCenter::addObserver(Ref* target, Callback cb, const std::string& name) {
    // A target has at most one live observer per name; a second registration is dropped and the
    // first callback stays.
    if (!target || !cb || isObserving(target, name)) return;
    sweep();  // drop the observers of targets that died since
    _observers.push_back(std::make_shared<Observer>(Observer{target, WeakPtr<Ref>(target), name, std::move(cb)}));
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : _observers)
        if (o->active() && o->target == target && o->name == name) o->removed = true;
    sweep();
}

int NotificationCenter::removeAllObservers(Ref* target) {
    int n = 0;
    for (auto& o : _observers)
        if (o->active() && o->target == target) { o->removed = true; ++n; }
    sweep();
    return n;
}

bool NotificationCenter::isObserving(Ref* target, const std::string& name) const {
    for (auto& o : _observers)
        if (o->active() && o->target == target && o->name == name) return true;
    return false;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    RefPtr<Ref> keepObject(object);
    // The copy shares its records with the list: an observer removed during the post is skipped,
    // and one added during it waits for the next post.
    auto snapshot = _observers;
    // A counter and not a flag, because a callback may post again; sweep stays off until the
    // outermost post ends.
    ++_posting;
    for (auto& o : snapshot) {
        if (!o->active() || o->name != name) continue;
        Callback cb = o->callback;
        cb(object);
    }
    --_posting;
    sweep();
}

size_t NotificationCenter::observerCount() const {
    return static_cast<size_t>(std::count_if(_observers.begin(), _observers.end(), [](auto& o) { return o->active(); }));
}

void NotificationCenter::sweep() {
    if (_posting > 0) return;
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(), [](auto& o) { return !o->active(); }),
                     _observers.end());
}

}  // namespace engine
