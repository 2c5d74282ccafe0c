#pragma once
// A hot stream that its owner publishes on: every current subscriber gets each value of
// OnNext; nothing is replayed, so a subscriber sees only values published after it
// subscribed. Publication follows the rule in ObserverList.h (subscription order; added
// during a publication -> from the next one; disposed during one -> nothing more).
//
// A subject is an identity (not copyable). Handles and streams taken from it stay safe
// after it is destroyed: the streams then never emit and the handles dispose nothing.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/rx/ObserverList.h"
#include "platform/rx/Stream.h"
#include "platform/rx/StreamSource.h"
#include "platform/rx/Unit.h"

namespace platform::rx {

template <class T>
class Subject : public StreamSource<Subject<T>, T> {
public:
    Subject() : _observers(std::make_shared<detail::ObserverList<T>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) {
        auto keep = _observers;  // a subscriber may destroy this subject
        keep->Publish(value);
    }
    void OnNext() requires std::is_same_v<T, Unit> { OnNext(Unit{}); }

    Stream<T> AsObservable() const {
        std::weak_ptr<detail::ObserverList<T>> weak = _observers;
        return Stream<T>([weak](typename Stream<T>::Observer next) {
            auto list = weak.lock();
            if (!list) return Disposable();
            return detail::ObserverList<T>::Add(list, std::move(next));
        });
    }

    bool HasObservers() const { return _observers->Count() > 0; }
    std::size_t ObserverCount() const { return _observers->Count(); }
    // Ends every current subscription.
    void DisposeObservers() { _observers->Clear(); }

private:
    std::shared_ptr<detail::ObserverList<T>> _observers;
};

}  // namespace platform::rx
