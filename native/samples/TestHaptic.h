#pragma once
// Sample: plays haptic pulses from buttons. A start repeats the pulse on every frame (the
// per-frame stream); the manager's cooldown turns that into one pulse per window. Each of
// the two families (notifications, impacts) runs at most one repetition: starting one while
// another of its family runs ends the running one first, and a stop without a running one
// does nothing. Destroying the component ends both.
//
// Buttons call methods without arguments, so each pulse type has its own entry as well
// (HapticImpactLight ... HapticNotificationError); the integer forms take the enumeration
// values of HapticImpactType and HapticNotificationType.
#include <cstdint>
#include <memory>

#include "native/HapticManager.h"
#include "platform/core/Component.h"
#include "platform/rx/Disposable.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Native::Samples {

class TestHaptic final : public platform::Component {
public:
    static void Reflect(platform::Fields<TestHaptic>& f);

    void Construct(std::shared_ptr<HapticManager> hapticsManager) {
        _hapticManager = std::move(hapticsManager);
    }

    void HapticNotification(std::int32_t type);
    void StopHapticNotification();
    void HapticImpact(std::int32_t type);
    void StopHapticImpact();
    void HapticSelect();

    void HapticNotificationSuccess() { HapticNotification(0); }
    void HapticNotificationWarning() { HapticNotification(1); }
    void HapticNotificationError() { HapticNotification(2); }
    void HapticImpactLight() { HapticImpact(0); }
    void HapticImpactMedium() { HapticImpact(1); }
    void HapticImpactHeavy() { HapticImpact(2); }

    bool NotificationRepeating() const {
        return !_hapticNotificationDisposable.IsEmpty() && !_hapticNotificationDisposable.IsDisposed();
    }
    bool ImpactRepeating() const {
        return !_hapticImpactDisposable.IsEmpty() && !_hapticImpactDisposable.IsDisposed();
    }

private:
    void OnDestroy() override;

    std::shared_ptr<HapticManager> _hapticManager;
    platform::rx::Disposable _hapticNotificationDisposable;
    platform::rx::Disposable _hapticImpactDisposable;
};

}  // namespace Ombrevale::Native::Samples
