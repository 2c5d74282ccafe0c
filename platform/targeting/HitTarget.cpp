/*
 * Keeps each target in the HitTargetRegistry between OnEnable and OnDisable, and turns every
 * ReceiveHit into an `onHit` notification.
 */
#include "platform/targeting/HitTarget.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/targeting/HitTargetRegistry.h"

GROWER_REGISTER_TYPE_AS(platform::HitTarget, "HitTarget")

namespace platform {

void HitTarget::Reflect(Fields<HitTarget>&) {}

void HitTarget::ReceiveHit(const std::vector<EventInfo>& events, const HitRecord& record) {
    onHit.Raise(events, record);
}

void HitTarget::OnEnable() { Engine::Current().Service<HitTargetRegistry>().Add(*this); }

void HitTarget::OnDisable() {
    // Looked up with a null check, so disabling also works when no registry exists.
    if (auto* registry = Engine::Current().FindService<HitTargetRegistry>()) registry->Remove(*this);
}

}  // namespace platform
