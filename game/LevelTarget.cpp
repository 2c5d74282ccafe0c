/*
 * Turns the engine's disable callback into a notification, raised only when it has listeners.
 */
#include "game/LevelTarget.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(LevelTarget)

void LevelTarget::Reflect(platform::Fields<LevelTarget>&) {}

void LevelTarget::OnDisable() {
    if (onTargetDisabledAction.HasListeners()) onTargetDisabledAction.Raise();
}
