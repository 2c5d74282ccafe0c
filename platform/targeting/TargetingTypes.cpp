// Reflection and registration of the targeting components, so that templates can author them.
#include "platform/assets/TypeRegistry.h"
#include "platform/targeting/HitEventEmitter.h"
#include "platform/targeting/HitTarget.h"

namespace platform {

void EventInfo::Reflect(Fields<EventInfo>& f) {
    f.Field("name", &EventInfo::name);
    f.Field("floatValue", &EventInfo::floatValue);
}

void HitEventEmitter::Reflect(Fields<HitEventEmitter>& f) {
    f.Field("fireInterval", &HitEventEmitter::_fireInterval);
    f.Field("range", &HitEventEmitter::_range);
    f.Field("targetLayers", &HitEventEmitter::_targetLayers);
    f.Field("eventInfos", &HitEventEmitter::_eventInfos);
}

}  // namespace platform

GROWER_REGISTER_TYPE_AS(platform::HitTarget, "HitTarget")
GROWER_REGISTER_TYPE_AS(platform::HitEventEmitter, "HitEventEmitter")
