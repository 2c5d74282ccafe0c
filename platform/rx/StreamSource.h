#pragma once
// The subscription shortcuts of a hot source (Subject, ReactiveProperty): Subscribe and Where
// go through the source's own AsObservable(), so they behave exactly as that stream does.
// Derive as `class Subject : public StreamSource<Subject<T>, T>`.
#include <utility>

#include "platform/rx/Disposable.h"
#include "platform/rx/Stream.h"

namespace platform::rx {

template <class Derived, class T>
class StreamSource {
public:
    template <class F>
    Disposable Subscribe(F&& onNext) const {
        return Self().AsObservable().Subscribe(std::forward<F>(onNext));
    }
    template <class P>
    Stream<T> Where(P predicate) const {
        return Self().AsObservable().Where(std::move(predicate));
    }

protected:
    StreamSource() = default;
    ~StreamSource() = default;

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};

}  // namespace platform::rx
