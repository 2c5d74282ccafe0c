/*
 * Implements shared one-shot handles, their ties to scene objects, and groups of them. Copies of a
 * handle share one core, whose flag lets only the first Dispose reach the target. Tying a handle
 * to an object wraps it in a link that is itself held by a new handle, so object destruction and
 * manual disposal take the same guarded path.
 */
#include "platform/rx/Disposable.h"

#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/rx/CompositeDisposable.h"

namespace platform::rx {

namespace {

class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}
    void Dispose() override {
        // Moved out first, so a nested call finds no action and the captures stay alive until the
        // action returns.
        auto action = std::move(_action);
        _action = nullptr;
        if (action) action();
    }

private:
    std::function<void()> _action;
};

// Disposes the inner handle when the object is destroyed, or unhooks itself from the
// object when disposed first.
class ObjectLink final : public IDisposable {
public:
    Disposable inner;
    Ref<SceneObject> object;
    Notification<>::Token token = 0;

    void Dispose() override {
        if (SceneObject* o = object.Get()) o->onDestroyed.Leave(token);
        object.Reset();
        inner.Dispose();
    }
};

}  // namespace

Disposable::Disposable(std::shared_ptr<IDisposable> target) {
    if (target) _core = std::make_shared<Core>(Core{std::move(target), false});
}

Disposable Disposable::Create(std::function<void()> onDispose) {
    return Disposable(std::make_shared<ActionDisposable>(std::move(onDispose)));
}

void Disposable::Dispose() const {
    if (!_core || _core->disposed) return;
    _core->disposed = true;  // set first: a dispose from inside the target does nothing
    // Taking the target out of the core lets it be freed after this call even while other copies
    // of the handle remain.
    auto target = std::move(_core->target);
    _core->target.reset();
    if (target) target->Dispose();
}

bool Disposable::IsDisposed() const { return _core != nullptr && _core->disposed; }

Disposable Disposable::AddTo(SceneObject& object) const {
    if (!_core) return *this;
    if (_core->disposed) return *this;
    auto link = std::make_shared<ObjectLink>();
    link->inner = *this;
    link->object.Reset(&object);
    Disposable bound(link);
    // The callback holds a copy of the bound handle, which keeps the link alive even if the caller
    // drops the result. Disposing the original handle ends the subscription but leaves this
    // callback joined; disposing the returned one removes both.
    link->token = object.onDestroyed.Join([bound] { bound.Dispose(); });
    return bound;
}

Disposable Disposable::AddTo(Component& component) const { return AddTo(component.SceneObject()); }

Disposable Disposable::AddTo(CompositeDisposable& group) const {
    group.Add(*this);
    return *this;
}

CompositeDisposable::~CompositeDisposable() { DisposeAll(); }

void CompositeDisposable::Add(Disposable handle) {
    if (_disposed) {
        handle.Dispose();
        return;
    }
    _handles.push_back(std::move(handle));
}

void CompositeDisposable::Dispose() {
    // Set before the handles end, so one added during disposal is ended at once by Add. Clear
    // leaves the flag alone, and such a handle waits for the next round of DisposeAll.
    _disposed = true;
    DisposeAll();
}

void CompositeDisposable::Clear() { DisposeAll(); }

void CompositeDisposable::DisposeAll() {
    // Handles added while disposing (from inside a dispose) are ended in a later round.
    while (!_handles.empty()) {
        // Iterates over a separate list because a dispose may call Add, which would invalidate
        // iterators into _handles.
        auto handles = std::move(_handles);
        _handles.clear();
        for (const Disposable& h : handles) h.Dispose();
    }
}

}  // namespace platform::rx
