/*
 * Stores one type-erased subject per message type: publishing only looks it up, while receiving
 * creates it on first use.
 */
#include "platform/rx/MessageBroker.h"

namespace platform::rx {

std::shared_ptr<MessageBroker> MessageBroker::DefaultShared() {
    static const std::shared_ptr<MessageBroker> broker = std::make_shared<MessageBroker>();
    return broker;
}

MessageBroker& MessageBroker::Default() { return *DefaultShared(); }

std::shared_ptr<void> MessageBroker::Find(std::type_index type) {
    auto it = _subjects.find(type);
    return it == _subjects.end() ? nullptr : it->second;
}

std::shared_ptr<void> MessageBroker::FindOrMake(std::type_index type, Maker make) {
    // A new type gets a null slot here, which make then fills; later calls return the same
    // subject.
    auto& slot = _subjects[type];
    if (!slot) slot = make();
    return slot;
}

}  // namespace platform::rx
