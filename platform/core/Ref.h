#pragma once
// Weak references to scene objects and components.
//
// Every engine object owns a small shared handle; a Ref<T> keeps the handle and tests
// false once the object is destroyed ("a destroyed object counts as missing").
#include <memory>
#include <type_traits>

namespace platform {

class Object;

struct ObjectHandle {
    Object* target = nullptr;
};

class Object {
public:
    Object() : _handle(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _handle->target = nullptr; }

    const std::shared_ptr<ObjectHandle>& Handle() const { return _handle; }
    // False from the moment the object is marked for destruction.
    bool IsAlive() const { return _handle->target != nullptr && !_destroyPending; }

protected:
    void MarkDestroyPending() { _destroyPending = true; }
    bool DestroyPending() const { return _destroyPending; }

private:
    std::shared_ptr<ObjectHandle> _handle;
    bool _destroyPending = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    // Pointing a reference at the object it already holds leaves the handle's count alone:
    // pooled objects set their pool again on every spawn, thousands of times a frame.
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }

    void Reset(T* p = nullptr) {
        if (p == nullptr) {
            _handle.reset();
            _ptr = nullptr;
            return;
        }
        const std::shared_ptr<ObjectHandle>& handle = static_cast<const Object*>(p)->Handle();
        if (handle != _handle) _handle = handle;
        _ptr = p;
    }

    // The target, or nullptr once it is destroyed.
    T* Get() const { return (_handle && _handle->target != nullptr) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    std::shared_ptr<ObjectHandle> _handle;
    T* _ptr = nullptr;
};

}  // namespace platform
