#pragma once
// Intrusive reference counting. create() functions hand out RefPtr<T>; there is
// no autorelease pool. A parent node holds its children, and the scheduler and the
// action manager hold the nodes they drive.
//
// A RefPtr never turns into a raw pointer by itself: `Node* n = Node::create();` does not
// compile, because the handle would free the node at the end of the line. Call get() where
// a raw pointer is wanted, on a handle that outlives its use.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

class WeakControl;

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++_refCount; }
    void release() {
        if (--_refCount == 0) delete this;
    }
    int getReferenceCount() const { return _refCount; }

    // Shared control block for WeakPtr; created on first use.
    std::shared_ptr<WeakControl> weakControl();

private:
    int _refCount = 0;
    std::shared_ptr<WeakControl> _weak;
};

// Set to null by the owner's destructor; WeakPtr checks it.
class WeakControl {
public:
    explicit WeakControl(Ref* o) : object(o) {}
    Ref* object;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { if (_p) _p->release(); }

    RefPtr& operator=(RefPtr o) noexcept { std::swap(_p, o._p); return *this; }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(_p, o._p); }

    template <class U>
    bool operator==(const RefPtr<U>& o) const { return _p == o.get(); }
    bool operator==(const T* p) const { return _p == p; }
    bool operator==(std::nullptr_t) const { return _p == nullptr; }

private:
    T* _p = nullptr;
};

// Makes a new object held by a RefPtr.
template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// A handle that does not keep its object alive; lock() yields null once it died.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) { if (p) _c = p->weakControl(); }
    WeakPtr& operator=(T* p) { _c = p ? p->weakControl() : nullptr; return *this; }
    T* get() const { return _c && _c->object ? static_cast<T*>(_c->object) : nullptr; }
    RefPtr<T> lock() const { return RefPtr<T>(get()); }
    bool expired() const { return get() == nullptr; }
    explicit operator bool() const { return !expired(); }
    void reset() { _c.reset(); }

private:
    std::shared_ptr<WeakControl> _c;
};

// Payloads for notifications and other loosely typed hand-offs.
class Integer : public Ref {
public:
    explicit Integer(int v) : value(v) {}
    static RefPtr<Integer> create(int v) { return makeRef<Integer>(v); }
    int value;
};

class String : public Ref {
public:
    explicit String(std::string v) : value(std::move(v)) {}
    static RefPtr<String> create(std::string v) { return makeRef<String>(std::move(v)); }
    std::string value;
};

}  // namespace engine
