#pragma once
// The subscriber list behind subjects, reactive properties and the per-frame stream.
//
// Publication rule (every stream of this library follows it):
//  - subscribers are called synchronously, in the order in which they subscribed;
//  - a subscriber added during a publication is not called by it; it gets the next one;
//  - a subscriber disposed during a publication gets no further value, including from the
//    current publication if it has not been reached yet;
//  - a publication from inside a subscriber (re-entrant) runs to completion before the outer
//    one continues, under the same rules.
// Publishing allocates nothing; subscribing allocates the entry and its handle.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/rx/Disposable.h"

namespace platform::rx::detail {

template <class T>
class ObserverList {
public:
    using Callback = std::function<void(const T&)>;

    // `self` points at this list (usually through its owner's shared state), so that a handle
    // outliving the list disposes nothing.
    static Disposable Add(const std::shared_ptr<ObserverList>& self, Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        self->_entries.push_back(entry);
        ++self->_active;
        return Disposable(std::make_shared<Subscription>(self, entry));
    }

    // The caller keeps the list alive for the duration (a local copy of its shared pointer).
    void Publish(const T& value) {
        struct Depth {
            ObserverList* list;
            ~Depth() {
                if (--list->_depth == 0 && list->_dirty) list->Compact();
            }
        } depth{this};
        ++_depth;
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry* e = _entries[i].get();  // entries are only erased outside publications
            if (e->active) e->callback(value);
        }
    }

    std::size_t Count() const { return _active; }

    // Ends every subscription.
    void Clear() {
        for (auto& e : _entries) e->active = false;
        _active = 0;
        _dirty = true;
        if (_depth == 0) Compact();
    }

private:
    struct Entry {
        Callback callback;
        bool active;
    };

    class Subscription final : public IDisposable {
    public:
        Subscription(const std::shared_ptr<ObserverList>& list, const std::shared_ptr<Entry>& entry)
            : _list(list), _entry(entry) {}
        void Dispose() override {
            auto entry = _entry.lock();
            if (!entry || !entry->active) return;
            entry->active = false;
            if (auto list = _list.lock()) list->Removed();
        }

    private:
        std::weak_ptr<ObserverList> _list;
        std::weak_ptr<Entry> _entry;
    };

    void Removed() {
        --_active;
        _dirty = true;
        if (_depth == 0) Compact();
    }

    void Compact() {
        _dirty = false;
        std::size_t out = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i]->active) _entries[out++] = std::move(_entries[i]);
        _entries.resize(out);
    }

    std::vector<std::shared_ptr<Entry>> _entries;
    std::size_t _active = 0;
    int _depth = 0;
    bool _dirty = false;
};

}  // namespace platform::rx::detail
