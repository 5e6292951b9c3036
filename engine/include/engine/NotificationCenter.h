#pragma once
// Named notifications between loosely coupled parts. Posting is synchronous on the main
// thread and walks a snapshot of the observers: an observer removed during the post is
// not called afterwards, and a call-back may post further notifications.
//
// The centre holds each target weakly: once a target is destroyed its observers are
// gone, even when it never called removeObserver(), and its call-backs never run again.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;
    static NotificationCenter* getInstance();
    static void destroyInstance();

    void addObserver(Ref* target, Callback cb, const std::string& name);
    void removeObserver(Ref* target, const std::string& name);
    int removeAllObservers(Ref* target);
    bool isObserving(Ref* target, const std::string& name) const;
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount() const;

private:
    struct Observer {
        Ref* target;           // identity only; never dereferenced
        WeakPtr<Ref> alive;    // null once the target is destroyed
        std::string name;
        Callback callback;
        bool removed = false;
        bool active() const { return !removed && !alive.expired(); }
    };
    std::vector<std::shared_ptr<Observer>> _observers;
    int _posting = 0;
    void sweep();
};

}  // namespace engine
