#pragma once
// Something hit-event emitters can hit (the player, a destructible prop ...).
//
// While live (created, enabled, on an active object) a hit target is listed in the
// engine's HitTargetRegistry, so emitters only ever look at live targets. Every hit
// raises `onHit` with the emitter's event-info list and a record of the hit; the
// references in the record are valid for the duration of the call.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Notification.h"
#include "platform/targeting/EventInfo.h"

namespace platform {

template <class T>
class Fields;

class HitEventEmitter;
class HitTarget;

// Who hit whom, and from how far.
struct HitRecord {
    HitEventEmitter* emitter = nullptr;
    HitTarget* target = nullptr;
    float distance = 0.0f;
};

class HitTarget final : public Component {
public:
    Notification<const std::vector<EventInfo>&, const HitRecord&> onHit;

    // Raises onHit; called by emitters (and by anything else that wants to deal a hit).
    void ReceiveHit(const std::vector<EventInfo>& events, const HitRecord& record);

    static void Reflect(Fields<HitTarget>&);

private:
    friend class HitTargetRegistry;
    void OnEnable() override;
    void OnDisable() override;

    int _registryIndex = -1;
};

}  // namespace platform
