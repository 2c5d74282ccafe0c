#pragma once
// What the game holds to play haptic pulses: an on/off switch in front of a native
// implementation. Each request (cancel included) reaches the native implementation only
// while haptics are on: supported by the device (asked anew each time) and switched on.
// The switch starts at the constructor's value and is flipped only by ToggleHaptic; it is
// not stored anywhere. Without a native implementation the manager makes its own
// HapticAndroid (45 ms cooldown, default profiles), on every platform.
#include <memory>

#include "native/HapticTypes.h"
#include "native/IHapticNative.h"

namespace Ombrevale::Native {

class HapticManager {
public:
    explicit HapticManager(bool hapticEnabled, std::shared_ptr<IHapticNative> hapticNative = nullptr);

    bool HapticSupported() const { return _hapticNative->HapticSupported(); }
    bool HapticEnabled() const { return _hapticEnabled; }
    void ToggleHaptic() { _hapticEnabled = !_hapticEnabled; }

    void HapticSelection();
    void HapticNotification(HapticNotificationType feedbackType);
    void HapticImpact(HapticImpactType feedbackType);
    void HapticCancel();

private:
    bool HapticOn() const { return HapticSupported() && _hapticEnabled; }

    std::shared_ptr<IHapticNative> _hapticNative;
    bool _hapticEnabled = true;
};

}  // namespace Ombrevale::Native
