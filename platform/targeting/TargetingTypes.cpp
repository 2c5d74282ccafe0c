// Reflection of EventInfo, which has no .cpp of its own; the hit target and the emitter
// declare and register theirs in their own .cpp.
#include "platform/assets/Reflect.h"
#include "platform/targeting/EventInfo.h"

namespace platform {

void EventInfo::Reflect(Fields<EventInfo>& f) {
    f.Field("name", &EventInfo::name);
    f.Field("floatValue", &EventInfo::floatValue);
}

}  // namespace platform
