/*
 * Passes each request on to the native implementation after asking HapticOn, which checks device
 * support first and the switch second.
 */
#include "native/HapticManager.h"

#include "native/HapticAndroid.h"

namespace Ombrevale::Native {

// The fallback keeps _hapticNative non-null, which the later calls rely on. Building that
// HapticAndroid queries Java at once.
HapticManager::HapticManager(bool hapticEnabled, std::shared_ptr<IHapticNative> hapticNative)
    : _hapticNative(hapticNative ? std::move(hapticNative) : std::make_shared<HapticAndroid>(45)),
      _hapticEnabled(hapticEnabled) {}

void HapticManager::HapticSelection() {
    if (HapticOn()) _hapticNative->HapticSelection();
}

void HapticManager::HapticNotification(HapticNotificationType feedbackType) {
    if (HapticOn()) _hapticNative->HapticNotification(feedbackType);
}

void HapticManager::HapticImpact(HapticImpactType feedbackType) {
    if (HapticOn()) _hapticNative->HapticImpact(feedbackType);
}

void HapticManager::HapticCancel() {
    if (HapticOn()) _hapticNative->HapticCancel();
}

}  // namespace Ombrevale::Native
