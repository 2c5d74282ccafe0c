#pragma once
// The engine's list of live hit targets.
//
// Targets join when they become live and leave when they stop being live (swap-remove,
// constant time), so an emitter's scan costs in proportion to the live targets only.
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

class HitTarget;

class HitTargetRegistry final : public EngineService {
public:
    explicit HitTargetRegistry(Engine&) {}

    void Add(HitTarget& target);
    void Remove(HitTarget& target);
    const std::vector<HitTarget*>& Targets() const { return _targets; }

private:
    std::vector<HitTarget*> _targets;
};

}  // namespace platform
