/*
 * Holds the one registry and its keep-alive list, a plain vector searched from the front by
 * pointer.
 */
#include "lite/antipattern/ServiceLocator.h"

#include <algorithm>

namespace Ombrevale::Lite::AntiPattern {

ServiceLocator& ServiceLocator::Instance() {
    static ServiceLocator instance;
    return instance;
}

void ServiceLocator::AddToIndestructible(std::shared_ptr<void> obj) {
    // Equality compares stored pointers, so two owners of one address count as one entry.
    if (!IsIndestructible(obj)) _indestructibleInstances.push_back(std::move(obj));
}

void ServiceLocator::RemoveFromNonDestroyable(const std::shared_ptr<void>& obj) {
    auto it = std::find(_indestructibleInstances.begin(), _indestructibleInstances.end(), obj);
    // Erasing end() is undefined, hence the test; one erase is enough because adding keeps entries
    // unique.
    if (it != _indestructibleInstances.end()) _indestructibleInstances.erase(it);
}

bool ServiceLocator::IsIndestructible(const std::shared_ptr<void>& obj) const {
    return std::find(_indestructibleInstances.begin(), _indestructibleInstances.end(), obj) !=
           _indestructibleInstances.end();
}

}  // namespace Ombrevale::Lite::AntiPattern
