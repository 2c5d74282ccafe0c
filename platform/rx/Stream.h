#pragma once
// An observable stream of values: what subjects, reactive properties, timers and the
// per-frame stream hand out, and what filters return.
//
// A Stream is a small copyable value; subscribing calls the source, which decides when
// values arrive (see ObserverList.h for the publication rule). Subscribe takes a callable
// that accepts the value, or one that takes nothing (for Unit streams and whenever the
// value does not matter), and returns the subscription handle.
//
//   subject.AsObservable().Where([](int v) { return v > 0; }).Subscribe([](int v) { ... });
//
// A default-made Stream never emits; subscribing to it returns an empty handle.
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/Disposable.h"
#include "platform/rx/Unit.h"

namespace platform::rx {

template <class T>
class Stream {
public:
    using ValueType = T;
    using Observer = std::function<void(const T&)>;
    using SubscribeFunction = std::function<Disposable(Observer)>;

    Stream() = default;
    explicit Stream(SubscribeFunction subscribe) : _subscribe(std::move(subscribe)) {}

    template <class F>
    Disposable Subscribe(F&& onNext) const {
        if (!_subscribe) return Disposable();
        if constexpr (std::is_invocable_v<std::decay_t<F>&, const T&>) {
            return _subscribe(Observer(std::forward<F>(onNext)));
        } else {
            static_assert(std::is_invocable_v<std::decay_t<F>&>,
                          "Subscribe takes a callable with the stream's value or with no argument");
            return _subscribe([f = std::decay_t<F>(std::forward<F>(onNext))](const T&) mutable { f(); });
        }
    }

    // Only the values for which the predicate is true.
    template <class P>
    Stream<T> Where(P predicate) const {
        auto source = _subscribe;
        return Stream<T>([source, predicate = std::move(predicate)](Observer next) mutable {
            if (!source) return Disposable();
            return source([predicate, next = std::move(next)](const T& v) mutable {
                if (predicate(v)) next(v);
            });
        });
    }

    // Each value turned into another.
    template <class F, class R = std::decay_t<std::invoke_result_t<F&, const T&>>>
    Stream<R> Select(F selector) const {
        auto source = _subscribe;
        return Stream<R>([source, selector = std::move(selector)](typename Stream<R>::Observer next) mutable {
            if (!source) return Disposable();
            return source([selector, next = std::move(next)](const T& v) mutable { next(selector(v)); });
        });
    }

    // The values as Unit (for code that only cares that something happened).
    Stream<Unit> AsUnitObservable() const {
        return Select([](const T&) { return Unit{}; });
    }

private:
    SubscribeFunction _subscribe;
};

}  // namespace platform::rx
