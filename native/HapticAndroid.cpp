/*
 * Turns each request for a kind of pulse into one Java call, guarded by a flag. The constructor
 * settles every profile up front, so a request needs no more than an index check and a lookup.
 * Selection, notification and impact requests all meet in PulseWithCooldown and so share one flag
 * and one timer; cancel goes straight to Java. Flag and timer belong to each HapticAndroid, while
 * the Java object behind them is shared by all.
 */
#include "native/HapticAndroid.h"

#include <memory>

#include "native/JavaInstance.h"
#include "platform/rx/Observable.h"

namespace Ombrevale::Native {

namespace {

using platform::java::AndroidJavaObject;

// Being local to the function, the holder is built on the first call, and Instance and ResetClass
// work on the same one.
JavaInstance& HapticClass() {
    static JavaInstance instance(HapticAndroid::javaClassName);
    return instance;
}

std::size_t Index(HapticNotificationType t) { return static_cast<std::size_t>(t); }
std::size_t Index(HapticImpactType t) { return static_cast<std::size_t>(t); }

// The bound is the size of both profile arrays. A negative enum value turns into a huge unsigned
// index, so this one comparison rejects it too.
bool Valid(std::size_t index) { return index < 3; }

}  // namespace

const AndroidJavaObject& HapticAndroid::Instance() { return HapticClass().Get(); }

void HapticAndroid::ResetClass() { HapticClass().Reset(); }

HapticAndroid::HapticAndroid(std::int32_t cooldownTime, std::optional<HapticProfile> successNotification,
                             std::optional<HapticProfile> warningNotification,
                             std::optional<HapticProfile> errorNotification,
                             std::optional<HapticProfile> lightImpact,
                             std::optional<HapticProfile> mediumImpact,
                             std::optional<HapticProfile> heavyImpact, std::optional<HapticProfile> select) {
    // This first use of Instance may also set up the Java class.
    _hapticSupported = Instance().Call<bool>("hapticSupported");
    _cooldownTime = cooldownTime;
    _notificationHaptics = {successNotification.value_or(defaultSuccess),
                            warningNotification.value_or(defaultWarning),
                            errorNotification.value_or(defaultError)};
    _impactHaptics = {lightImpact.value_or(defaultLight), mediumImpact.value_or(defaultMedium),
                      heavyImpact.value_or(defaultHeavy)};
    _select = select.value_or(defaultSelect);
}

// The timer's callback writes through this, so it must be ended before the members go.
HapticAndroid::~HapticAndroid() { _cooldownTimer.Dispose(); }

HapticProfile HapticAndroid::NotificationProfile(HapticNotificationType type) const {
    // An out-of-range kind reads as the profile {0, 0}, whereas a request for it does nothing.
    return Valid(Index(type)) ? _notificationHaptics[Index(type)] : HapticProfile{};
}

HapticProfile HapticAndroid::ImpactProfile(HapticImpactType type) const {
    return Valid(Index(type)) ? _impactHaptics[Index(type)] : HapticProfile{};
}

void HapticAndroid::HapticSelection() { PulseWithCooldown(_select); }

void HapticAndroid::HapticNotification(HapticNotificationType type) {
    if (Valid(Index(type))) PulseWithCooldown(_notificationHaptics[Index(type)]);
}

void HapticAndroid::HapticImpact(HapticImpactType type) {
    if (Valid(Index(type))) PulseWithCooldown(_impactHaptics[Index(type)]);
}

void HapticAndroid::HapticCancel() { Instance().Call("hapticCancel"); }

void HapticAndroid::PulseWithCooldown(const HapticProfile& profile) {
    if (_onCooldown) return;
    Vibrate(profile);
    // Set before subscribing, so that the callback's reset always comes after it.
    _onCooldown = true;
    // Widened to 64 bits before the addition, so large values cannot overflow: the default error
    // profile gives 180 + 45 = 225.
    const std::int64_t window = static_cast<std::int64_t>(profile.milliSeconds) + _cooldownTime;
    _cooldownTimer =
        platform::rx::Observable::TimerMilliseconds(window).Subscribe([this] { _onCooldown = false; });
    if (_cooldownTimer.IsEmpty()) _onCooldown = false;  // no engine clock to count the window
}

void HapticAndroid::Vibrate(const HapticProfile& profile) {
    Instance().Call("vibrate", profile.milliSeconds, profile.amplitude);
}

}  // namespace Ombrevale::Native
