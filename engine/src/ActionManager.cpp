/*
 * Keeps one entry per target with its actions, and steps them once a frame in the order the
 * entries were added. Actions can run call-backs that add or remove actions in the middle of a
 * step, so removal only sets a flag while update() runs, and sweep() erases afterwards. That keeps
 * the indexes used by update() valid. An action is flagged as removed before its stop() is called,
 * so nested calls pass over it.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

// Holds a reference to the target, so a node stays alive while it has an entry. Entries are shared
// so that a loop can hold one after it has left the list.
struct ActionManager::Entry {
    RefPtr<Node> target;
    struct Item {
        RefPtr<Action> action;
        bool removed = false;
        bool fresh = false;  // started during the current step: runs from the next frame
    };
    std::vector<Item> actions;
    bool paused = false;
    bool removed = false;
};

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    for (auto& e : _entries)
        if (!e->removed && e->target.get() == target) return e.get();
    return nullptr;
}

void ActionManager::addAction(const RefPtr<Action>& action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        auto n = std::make_shared<Entry>();
        n->target = target;
        n->paused = paused;
        _entries.push_back(n);
        e = n.get();
    }
    // Listed before it starts, so call-backs during the start can already find or remove it. The
    // paused argument counts only for a new entry; an existing one keeps its own state.
    e->actions.push_back({action, false, _updating});
    action->startWithTarget(target);
}


void ActionManager::removeAction(Action* action) {
    for (auto& e : _entries) {
        for (auto& it : e->actions) {
            if (it.action.get() == action && !it.removed) {
                it.removed = true;
                it.action->stop();
            }
        }
    }
    if (!_updating) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (auto& it : e->actions) {
        if (!it.removed && it.action->getTag() == tag) {
            it.removed = true;
            it.action->stop();
            // Only the first match goes; further actions with the same tag keep running.
            break;
        }
    }
    if (!_updating) sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // The entry goes away, so a later runAction puts the target at the end of the order.
    e->removed = true;
    for (auto& it : e->actions) {
        if (!it.removed) {
            it.removed = true;
            it.action->stop();
        }
    }
    if (!_updating) sweep();
}

void ActionManager::removeAllActions() {
    // Iterates over a copy because each removal may sweep and so erase from _entries.
    auto entries = _entries;
    for (auto& e : entries) {
        if (!e->removed) removeAllActionsFromTarget(e->target.get());
    }
    if (!_updating) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (auto& it : e->actions)
        if (!it.removed && it.action->getTag() == tag) return it.action.get();
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    size_t n = 0;
    for (auto& it : e->actions)
        if (!it.removed) ++n;
    return n;
}

// Actions of paused targets do not count here, though getNumberOfRunningActionsInTarget() does
// count them.
bool ActionManager::hasRunningActions() const {
    for (auto& e : _entries) {
        if (e->removed || e->paused) continue;
        for (auto& it : e->actions)
            if (!it.removed) return true;
    }
    return false;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::sweep() {
    std::vector<std::shared_ptr<Entry>> dead;  // released after the list is consistent
    for (auto it = _entries.begin(); it != _entries.end();) {
        auto& acts = (*it)->actions;
        acts.erase(std::remove_if(acts.begin(), acts.end(), [](auto& a) { return a.removed; }), acts.end());
        // An entry without actions goes too, and its paused state with it.
        if ((*it)->removed || acts.empty()) {
            dead.push_back(std::move(*it));
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

void ActionManager::update(float dt) {
    _updating = true;
    // Targets added during the step lie beyond this count and wait for the next frame. An action
    // added to an existing entry that is still to be visited would fall inside n, which is why the
    // fresh flag is tested as well.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count && i < _entries.size(); ++i) {
        std::shared_ptr<Entry> e = _entries[i];
        if (e->removed || e->paused) continue;
        RefPtr<Node> keepTarget = e->target;
        const size_t n = e->actions.size();
        for (size_t j = 0; j < n && j < e->actions.size(); ++j) {
            if (e->actions[j].removed || e->actions[j].fresh) continue;
            // Held by a reference of its own, since a call-back that adds an action can reallocate
            // the vector.
            RefPtr<Action> action = e->actions[j].action;
            action->step(dt);
            // The call-backs inside may have removed this action, its target or others.
            if (j < e->actions.size() && e->actions[j].action == action && !e->actions[j].removed &&
                action->isDone()) {
                e->actions[j].removed = true;
                action->stop();
            }
            if (e->removed || e->paused) break;
        }
    }
    _updating = false;
    for (auto& e : _entries)
        for (auto& it : e->actions) it.fresh = false;
    sweep();
}

}  // namespace engine
