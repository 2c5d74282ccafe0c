#pragma once
// Deals hits at a fixed interval to every live hit target in range.
//
// While the emitter is live, game time accumulates; each time a full fire interval has
// passed (counted from the moment it became live) it hits every live HitTarget whose
// object's layer is in the target-layer mask and whose position lies within `range` of
// the emitter (distance <= range), once each, passing its authored event-info list.
// At most one volley per frame: a frame longer than the interval fires once and keeps the
// remainder. A fire interval of 0 or less fires every frame. Becoming live again (after a
// disable or a despawn) restarts the count.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/targeting/EventInfo.h"

namespace platform {

template <class T>
class Fields;

class HitTarget;

class HitEventEmitter final : public Component {
public:
    float FireInterval() const { return _fireInterval; }
    void SetFireInterval(float seconds) { _fireInterval = seconds; }
    float Range() const { return _range; }
    void SetRange(float range) { _range = range; }
    // Bit n set = objects on layer n can be hit.
    std::uint32_t TargetLayers() const { return _targetLayers.value; }
    void SetTargetLayers(std::uint32_t mask) { _targetLayers.value = mask; }
    const std::vector<EventInfo>& EventInfos() const { return _eventInfos; }
    void SetEventInfos(std::vector<EventInfo> events) { _eventInfos = std::move(events); }

    // Hits every eligible target now, without touching the interval count. Returns the
    // number of targets hit.
    int Fire();

    static void Reflect(Fields<HitEventEmitter>& f);

private:
    void OnEnable() override;
    void OnFrame() override;

    float _fireInterval = 1.0f;
    float _range = 1.0f;
    LayerMask _targetLayers{0xFFFFFFFFu};
    std::vector<EventInfo> _eventInfos;

    float _timer = 0.0f;
    std::vector<HitTarget*> _scratch;  // reused each volley, so firing allocates nothing
};

}  // namespace platform
