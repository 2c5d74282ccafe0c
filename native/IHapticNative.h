#pragma once
// A device's haptic pulses: whether it can play them, and the four requests.
#include "native/HapticTypes.h"

namespace Ombrevale::Native {

class IHapticNative {
public:
    virtual ~IHapticNative() = default;
    virtual bool HapticSupported() const = 0;
    virtual void HapticSelection() = 0;
    virtual void HapticNotification(HapticNotificationType type) = 0;
    virtual void HapticImpact(HapticImpactType type) = 0;
    virtual void HapticCancel() = 0;
};

}  // namespace Ombrevale::Native
