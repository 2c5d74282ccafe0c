#pragma once
// Sends a pooled effect (a hit spark, a burst) back to the pool that spawned it once it has
// played for its duration: `_duration` seconds of game time, or, when that is 0 or less,
// the longest ParticleBurst on the object or below it. The count restarts at every spawn.
// An effect that no pool spawned is deactivated instead.
//
// The age counts the frame times of the frames in which the effect is live and past its
// first frame; the engine's DespawnClock counts it while the effect is live.
#include <cstddef>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/pool/Pool.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

class DespawnClock;

class TimedDespawn final : public platform::Component {
public:
    ~TimedDespawn() override;
    static void Reflect(platform::Fields<TimedDespawn>& f);

    void OnSpawned(platform::Pool& pool) override;

    // The seconds this effect stays after a spawn.
    float Duration() const;
    float Age() const;

private:
    friend class DespawnClock;
    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    // Its time has come (called by the clock).
    void Expire();
    // Asks for the memory Expire reads first; changes nothing.
    void AskForExpire() const;

    float _duration = 0.0f;
    float _age = 0.0f;       // while not listed; the clock holds it while listed
    float _playTime = 0.0f;  // Duration() as of the last enable
    bool _firstFrameSeen = false;
    DespawnClock* _clock = nullptr;  // listing this effect, or nullptr
    std::size_t _clockAt = 0;        // its place in the clock's list, while listed
    platform::Ref<platform::Pool> _myPool;
};
