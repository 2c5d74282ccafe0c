/*
 * Lists pools in the order they were added and finds them by name, the earliest match winning.
 */
#include "platform/pool/PoolRegistry.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/pool/Pool.h"

namespace platform {

void PoolRegistry::Add(Pool& pool) {
    for (const auto& p : _pools)
        if (p.Get() == &pool) return;
    _pools.emplace_back(&pool);
}

void PoolRegistry::Remove(Pool& pool) {
    // Refs to pools that no longer exist are cleared out on the way.
    std::erase_if(_pools, [&](const Ref<Pool>& p) { return !p || p.Get() == &pool; });
}

Pool* PoolRegistry::Find(const std::string& name) const {
    for (const auto& p : _pools) {
        Pool* pool = p.Get();
        // Skips a pool already marked for destruction.
        if (pool != nullptr && !pool->SceneObject().DestroyRequested() && pool->PoolName() == name)
            return pool;
    }
    return nullptr;
}

}  // namespace platform
