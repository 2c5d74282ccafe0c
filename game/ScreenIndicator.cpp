/*
 * Passes the object's current position to a static OffScreenIndicator call, with no state or
 * authored fields.
 */
#include "game/ScreenIndicator.h"

#include "game/OffScreenIndicator.h"
#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(ScreenIndicator)

void ScreenIndicator::Reflect(platform::Fields<ScreenIndicator>&) {}

void ScreenIndicator::OnLateFrame() { OffScreenIndicator::SubmitObject(Transform().Position()); }
