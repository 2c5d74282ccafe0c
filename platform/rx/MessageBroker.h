#pragma once
// A message hub keyed by message type: Publish<T> hands a value to every current receiver
// of T, Receive<T> is the stream of the T values published from then on (no replay).
// Publication follows the rule in ObserverList.h. Publishing a type nobody receives does
// nothing.
//
//   MessageBroker::Default().Receive<LevelWon>().Subscribe([](const LevelWon& e) { ... });
//   MessageBroker::Default().Publish(LevelWon{3});
//
// MessageBroker::Default() is the one process-wide broker (it outlives engines and scenes,
// so tie receivers of short-lived objects to them with AddTo). IMessageBroker is the
// contract that a dependency-injection container binds.
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/rx/Stream.h"
#include "platform/rx/Subject.h"

namespace platform::rx {

class IMessageBroker {
public:
    virtual ~IMessageBroker() = default;

    template <class T>
    void Publish(const T& message) {
        using M = std::decay_t<T>;
        auto subject = std::static_pointer_cast<Subject<M>>(Find(std::type_index(typeid(M))));
        if (subject) subject->OnNext(message);
    }

    template <class T>
    Stream<T> Receive() {
        auto subject = std::static_pointer_cast<Subject<T>>(FindOrMake(std::type_index(typeid(T)), [] {
            return std::static_pointer_cast<void>(std::make_shared<Subject<T>>());
        }));
        return subject->AsObservable();
    }

protected:
    using Maker = std::shared_ptr<void> (*)();
    // The subject (a Subject<T>) kept for a message type, or nullptr.
    virtual std::shared_ptr<void> Find(std::type_index type) = 0;
    virtual std::shared_ptr<void> FindOrMake(std::type_index type, Maker make) = 0;
};

class MessageBroker final : public IMessageBroker {
public:
    static MessageBroker& Default();
    // The default broker as a shared pointer, for a container's instance binding.
    static std::shared_ptr<MessageBroker> DefaultShared();

protected:
    std::shared_ptr<void> Find(std::type_index type) override;
    std::shared_ptr<void> FindOrMake(std::type_index type, Maker make) override;

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> _subjects;
};

}  // namespace platform::rx
