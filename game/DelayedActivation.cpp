/*
 * Hides the target at creation, then shows it from a routine started at each enable.
 */
#include "game/DelayedActivation.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(DelayedActivation)

void DelayedActivation::Reflect(platform::Fields<DelayedActivation>& f) {
    f.Field("delay", &DelayedActivation::delay);
    f.Field("target", &DelayedActivation::target);
}

void DelayedActivation::OnCreate() {
    if (target) target->SetActive(false);
}

void DelayedActivation::OnEnable() { StartRoutine(ActivateAfter(target, delay)); }

// Parameters are taken by value so that the coroutine keeps its own copies across the wait.
platform::Routine DelayedActivation::ActivateAfter(platform::Ref<platform::SceneObject> target, float delay) {
    co_await platform::WaitSeconds(delay);
    if (target) target->SetActive(true);
}
