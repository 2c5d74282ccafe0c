#pragma once
// A group of subscription handles that end together.
//
// Dispose ends every handle in the order they were added and leaves the group disposed:
// a handle added afterwards is disposed at once. Clear ends every handle but keeps the group
// usable. The group owns its handles: destroying it disposes them, so a member group ends
// its owner's subscriptions when the owner goes away.
#include <cstddef>
#include <vector>

#include "platform/rx/Disposable.h"

namespace platform::rx {

class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() override;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    void Add(Disposable handle);
    void Dispose() override;
    void Clear();

    bool IsDisposed() const { return _disposed; }
    std::size_t Count() const { return _handles.size(); }

private:
    void DisposeAll();
    std::vector<Disposable> _handles;
    bool _disposed = false;
};

}  // namespace platform::rx
