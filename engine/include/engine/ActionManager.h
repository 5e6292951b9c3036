#pragma once
// Steps every running action once per frame. Targets run in the order their current
// action list was created, and each target's actions in the order they were started,
// so completions that fall in the same frame fire in start order. Actions started
// during a step begin on the next frame. A call-back may stop or remove any target,
// its own included: the target and the action stay alive until the step returns.
#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

class Node;

class ActionManager : public Ref {
public:
    static RefPtr<ActionManager> create() { return makeRef<ActionManager>(); }
    ActionManager();
    ~ActionManager() override;

    void addAction(const RefPtr<Action>& action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);
    // True while some unpaused target has an action to step (the frame loop then keeps
    // its frame rate; otherwise it may sleep).
    bool hasRunningActions() const;

private:
    struct Entry;
    Entry* find(const Node* target) const;
    void sweep();

    std::vector<std::shared_ptr<Entry>> _entries;
    bool _updating = false;
};

}  // namespace engine
