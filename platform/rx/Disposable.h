#pragma once
// Subscription handles.
//
// IDisposable is anything that can be ended. Disposable is a shared, copyable handle to one:
// every copy ends the same thing, the first Dispose ends it, and later ones (from any copy)
// do nothing. Dropping a handle does not end what it holds: a subscription whose handle is
// thrown away keeps running until its source stops (a timer that fired) or goes away.
//
//   Observable::Timer(1.0).Subscribe([this] { Fire(); }).AddTo(sceneObject());
//
// AddTo(SceneObject&) ties the handle to a scene object: destroying the object disposes it
// (from the object's onDestroyed). AddTo(CompositeDisposable&) hands it to a group.
#include <functional>
#include <memory>

namespace platform {
class SceneObject;
class Component;
}  // namespace platform

namespace platform::rx {

class CompositeDisposable;

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

class Disposable {
public:
    // An empty handle: disposing it does nothing.
    Disposable() = default;
    explicit Disposable(std::shared_ptr<IDisposable> target);
    // A handle that runs this action on its first Dispose.
    static Disposable Create(std::function<void()> onDispose);

    // Ends what the handle holds, once; harmless on an empty or already disposed handle.
    void Dispose() const;
    bool IsDisposed() const;
    bool IsEmpty() const { return _core == nullptr; }

    // Disposes this handle when the object is destroyed; returns a handle that, when
    // disposed first, also unhooks itself from the object.
    Disposable AddTo(SceneObject& object) const;
    // The same, for the object that holds the component.
    Disposable AddTo(Component& component) const;
    // Adds this handle to the group (disposed at once if the group is already disposed).
    Disposable AddTo(CompositeDisposable& group) const;

private:
    struct Core {
        std::shared_ptr<IDisposable> target;
        bool disposed = false;
    };
    std::shared_ptr<Core> _core;
};

}  // namespace platform::rx
