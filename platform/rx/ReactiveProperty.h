#pragma once
// A value that can be watched: a new subscriber gets the current value at once (inside
// Subscribe), then every change. Setting a value equal (operator==) to the current one
// changes nothing and publishes nothing; SetValueAndForceNotify publishes regardless.
// Changes are published by the rule in ObserverList.h. Not copyable (it is an identity).
#include <cstddef>
#include <memory>
#include <utility>

#include "platform/rx/ObserverList.h"
#include "platform/rx/Stream.h"
#include "platform/rx/StreamSource.h"

namespace platform::rx {

template <class T>
class ReactiveProperty : public StreamSource<ReactiveProperty<T>, T> {
public:
    ReactiveProperty() : _state(std::make_shared<State>()) {}
    explicit ReactiveProperty(T initial) : _state(std::make_shared<State>()) {
        _state->value = std::move(initial);
    }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;

    const T& Value() const { return _state->value; }

    // Stores and publishes the value, unless it equals the current one.
    void SetValue(T value) {
        if (_state->value == value) return;
        SetValueAndForceNotify(std::move(value));
    }
    void SetValueAndForceNotify(T value) {
        auto keep = _state;  // a subscriber may destroy this property
        keep->value = std::move(value);
        const T published = keep->value;  // a subscriber may set it again meanwhile
        keep->observers.Publish(published);
    }

    Stream<T> AsObservable() const {
        std::weak_ptr<State> weak = _state;
        return Stream<T>([weak](typename Stream<T>::Observer next) {
            auto state = weak.lock();
            if (!state) return Disposable();
            std::shared_ptr<detail::ObserverList<T>> list(state, &state->observers);
            // Registered first, so that a change made by the first call reaches it as well.
            Disposable handle = detail::ObserverList<T>::Add(list, next);
            const T current = state->value;
            next(current);
            return handle;
        });
    }

    bool HasObservers() const { return _state->observers.Count() > 0; }

private:
    struct State {
        T value{};
        detail::ObserverList<T> observers;
    };
    std::shared_ptr<State> _state;
};

}  // namespace platform::rx
