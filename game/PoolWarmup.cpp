/*
 * Resolves a pool by its authored name once, then adds up what each preload returns.
 */
#include "game/PoolWarmup.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

GROWER_REGISTER_TYPE(PoolWarmup)

void PoolWarmup::Reflect(platform::Fields<PoolWarmup>& f) {
    f.Field("_pool", &PoolWarmup::_pool);
    f.Field("_preloads", &PoolWarmup::_preloads);
}

void PoolWarmup::OnFirstFrame() {
    platform::Pool* pool = platform::Pool::Find(_pool);
    if (pool == nullptr) {
        platform::Log::Error("PoolWarmup: no object pool named \"" + _pool + "\"");
        return;
    }
    // Counts are targets, not additions: entries of 700 and 300 for one template leave 700
    // waiting, not 1000.
    for (const platform::PoolPreload& p : _preloads) _made += pool->Preload(p.templateRef, p.count);
}
