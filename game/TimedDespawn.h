#pragma once
// Sends a pooled effect (a hit spark, a burst) back to the pool that spawned it once it has
// played for its duration: `_duration` seconds of game time, or, when that is 0 or less,
// the longest ParticleBurst on the object or below it. The count restarts at every spawn.
// An effect that no pool spawned is deactivated instead.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/pool/Pool.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class TimedDespawn final : public platform::Component {
public:
    static void Reflect(platform::Fields<TimedDespawn>& f);

    void OnSpawned(platform::Pool& pool) override;

    // The seconds this effect stays after a spawn.
    float Duration() const;
    float Age() const { return _age; }

private:
    void OnEnable() override;
    void OnFrame() override;

    float _duration = 0.0f;
    float _age = 0.0f;
    float _playTime = 0.0f;  // Duration() as of the last enable
    platform::Ref<platform::Pool> _myPool;
};
