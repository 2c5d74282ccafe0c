/*
 * Repeats haptic requests by subscribing to the per-frame stream, with one subscription kept for
 * each family. A start replaces its family's subscription, and a stop or the component's
 * destruction disposes it. Both families go through the same manager, so when both run they
 * compete for its cooldown and a pulse of one can hold back the other.
 */
#include "native/samples/TestHaptic.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/rx/Observable.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Native::Samples::TestHaptic, "TestHaptic")

namespace Ombrevale::Native::Samples {

void TestHaptic::Reflect(platform::Fields<TestHaptic>& f) {
    f.Construct(&TestHaptic::Construct);
    f.Method("HapticNotificationSuccess", &TestHaptic::HapticNotificationSuccess);
    f.Method("HapticNotificationWarning", &TestHaptic::HapticNotificationWarning);
    f.Method("HapticNotificationError", &TestHaptic::HapticNotificationError);
    f.Method("StopHapticNotification", &TestHaptic::StopHapticNotification);
    f.Method("HapticImpactLight", &TestHaptic::HapticImpactLight);
    f.Method("HapticImpactMedium", &TestHaptic::HapticImpactMedium);
    f.Method("HapticImpactHeavy", &TestHaptic::HapticImpactHeavy);
    f.Method("StopHapticImpact", &TestHaptic::StopHapticImpact);
    f.Method("HapticSelect", &TestHaptic::HapticSelect);
}

void TestHaptic::HapticNotification(std::int32_t type) {
    _hapticNotificationDisposable.Dispose();
    // The number is not checked here; HapticAndroid drops a kind outside its range at each
    // request.
    const auto kind = static_cast<HapticNotificationType>(type);
    // The repetition holds the manager, not this component.
    _hapticNotificationDisposable =
        platform::rx::Observable::EveryUpdate().Subscribe([manager = _hapticManager, kind](std::int64_t) {
            // The manager is captured at the start, so a later Construct does not affect a running
            // repetition.
            if (manager) manager->HapticNotification(kind);
        });
}

void TestHaptic::StopHapticNotification() { _hapticNotificationDisposable.Dispose(); }

void TestHaptic::HapticImpact(std::int32_t type) {
    _hapticImpactDisposable.Dispose();
    const auto kind = static_cast<HapticImpactType>(type);
    // With the default heavy profile, requests are dropped for 80 + 45 = 125 ms after a pulse,
    // then the next frame's request plays.
    _hapticImpactDisposable =
        platform::rx::Observable::EveryUpdate().Subscribe([manager = _hapticManager, kind](std::int64_t) {
            if (manager) manager->HapticImpact(kind);
        });
}

void TestHaptic::StopHapticImpact() { _hapticImpactDisposable.Dispose(); }

void TestHaptic::HapticSelect() {
    // A single request, lost if a cooldown is running.
    if (_hapticManager) _hapticManager->HapticSelection();
}

void TestHaptic::OnDestroy() {
    // The callbacks do not refer to the component, so its end has to be passed on to them here.
    _hapticNotificationDisposable.Dispose();
    _hapticImpactDisposable.Dispose();
}

}  // namespace Ombrevale::Native::Samples
