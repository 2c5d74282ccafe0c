#pragma once
// Haptics for runs without the device's Java layer: never supported, every request ignored.
#include "native/IHapticNative.h"

namespace Ombrevale::Native {

class HapticEditor final : public IHapticNative {
public:
    bool HapticSupported() const override { return false; }
    void HapticSelection() override {}
    void HapticNotification(HapticNotificationType) override {}
    void HapticImpact(HapticImpactType) override {}
    void HapticCancel() override {}
};

}  // namespace Ombrevale::Native
