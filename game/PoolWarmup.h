#pragma once
// Fills a named pool ahead of play, so that a level that needs many more instances than the
// main scene preloads (the horde's growers and projectiles) makes them while it waits for
// its first touch, not in the middle of a wave.
//
// On its first frame it finds the pool named `_pool` and preloads each entry: instances of
// the template are made until `count` of them wait for re-use (Pool::Preload). Without such
// a pool it logs "PoolWarmup: no object pool named \"<name>\"" and makes nothing.
//
// Component: { "type": "PoolWarmup", "_pool": "Enemy",
//              "_preloads": [ { "template": "templates/GrowerSwarm.json", "count": 700 } ] }
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/pool/Pool.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class PoolWarmup final : public platform::Component {
public:
    static void Reflect(platform::Fields<PoolWarmup>& f);

    const std::string& PoolName() const { return _pool; }
    const std::vector<platform::PoolPreload>& Preloads() const { return _preloads; }
    // Instances made by the warm-up (0 before it ran).
    int Made() const { return _made; }

private:
    void OnFirstFrame() override;

    std::string _pool;
    std::vector<platform::PoolPreload> _preloads;
    int _made = 0;
};
