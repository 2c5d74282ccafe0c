#pragma once
// A process-wide registry of shared services keyed by their type, for code that cannot be
// reached by dependency injection, and a list of objects kept alive as long as the registry.
//
// A service is registered and looked up under the type written at the call
// (RegisterService<ISaveSystem>(store)), not its run-time type. A second registration of
// a type keeps the first and logs a warning; a lookup of an unregistered type logs a
// warning and yields none. Main thread only.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TypeName.h"

namespace Ombrevale::Lite::AntiPattern {

class ServiceLocator {
public:
    // The one registry, made on first use and never replaced.
    static ServiceLocator& Instance();

    template <class T>
    void RegisterService(std::shared_ptr<T> service) {
        const std::type_index key(typeid(T));
        if (_registeredServices.count(key) > 0) {
            platform::Log::Warning("Service of type " + platform::ReadableTypeName<T>() +
                                   " already registered!");
            return;
        }
        _registeredServices.emplace(key, std::move(service));
    }

    template <class T>
    bool TryGetService(std::shared_ptr<T>& service) const {
        auto it = _registeredServices.find(std::type_index(typeid(T)));
        if (it == _registeredServices.end()) {
            platform::Log::Warning("Service of type " + platform::ReadableTypeName<T>() + " not found!");
            service.reset();
            return false;
        }
        service = std::static_pointer_cast<T>(it->second);
        return true;
    }

    // Keeps obj alive for as long as the registry (once, however often it is added).
    void AddToIndestructible(std::shared_ptr<void> obj);
    // Lets go of obj if it is held.
    void RemoveFromNonDestroyable(const std::shared_ptr<void>& obj);
    bool IsIndestructible(const std::shared_ptr<void>& obj) const;

private:
    ServiceLocator() = default;

    std::unordered_map<std::type_index, std::shared_ptr<void>> _registeredServices;
    std::vector<std::shared_ptr<void>> _indestructibleInstances;
};

}  // namespace Ombrevale::Lite::AntiPattern
