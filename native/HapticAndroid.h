#pragma once
// Haptic pulses through the device's Java class "com.ombrevale.ombrevalenative.HapticActivity".
//
// Each request plays its kind's profile with "vibrate"(milliSeconds, amplitude) on the
// class's one Java object, then ignores every further request (of any kind) until a one-shot
// game-time timer of milliSeconds + cooldown has fired: requests in that window are dropped,
// not queued. With the default 45 ms cooldown the windows are: selection 55 ms, light 65,
// medium 85, heavy 125, success 145, warning 165, error 225. HapticCancel calls
// "hapticCancel" and leaves the cooldown as it is. Whether the device supports haptics is
// asked once, at construction.
//
// The class handle and its Java object ("Instance") are set up once per run, by the first
// HapticAndroid made. A missing Java class leaves haptics unsupported (the bridge logs it).
// A pending cooldown timer ends with its HapticAndroid; without an engine clock there is no
// cooldown at all.
#include <array>
#include <cstdint>
#include <optional>

#include "native/HapticTypes.h"
#include "native/IHapticNative.h"
#include "platform/java/AndroidJavaClass.h"
#include "platform/java/AndroidJavaObject.h"
#include "platform/rx/Disposable.h"

namespace Ombrevale::Native {

class HapticAndroid final : public IHapticNative {
public:
    static constexpr const char* javaClassName = "com.ombrevale.ombrevalenative.HapticActivity";

    static constexpr HapticProfile defaultSuccess{100, 120};
    static constexpr HapticProfile defaultWarning{120, 200};
    static constexpr HapticProfile defaultError{180, 220};
    static constexpr HapticProfile defaultLight{20, 40};
    static constexpr HapticProfile defaultMedium{40, 120};
    static constexpr HapticProfile defaultHeavy{80, 255};
    static constexpr HapticProfile defaultSelect{10, 5};

    // Each profile not given keeps its default.
    explicit HapticAndroid(std::int32_t cooldownTime,
                           std::optional<HapticProfile> successNotification = std::nullopt,
                           std::optional<HapticProfile> warningNotification = std::nullopt,
                           std::optional<HapticProfile> errorNotification = std::nullopt,
                           std::optional<HapticProfile> lightImpact = std::nullopt,
                           std::optional<HapticProfile> mediumImpact = std::nullopt,
                           std::optional<HapticProfile> heavyImpact = std::nullopt,
                           std::optional<HapticProfile> select = std::nullopt);
    ~HapticAndroid() override;
    HapticAndroid(const HapticAndroid&) = delete;
    HapticAndroid& operator=(const HapticAndroid&) = delete;

    // The Java object that receives the calls (set up on first use).
    static const platform::java::AndroidJavaObject& Instance();
    // Forgets the class set-up, so that the next use looks the Java class up again (for
    // tests that register a new Java class).
    static void ResetClass();

    bool HapticSupported() const override { return _hapticSupported; }
    void HapticSelection() override;
    void HapticNotification(HapticNotificationType type) override;
    void HapticImpact(HapticImpactType type) override;
    void HapticCancel() override;

    HapticProfile NotificationProfile(HapticNotificationType type) const;
    HapticProfile ImpactProfile(HapticImpactType type) const;
    HapticProfile SelectProfile() const { return _select; }
    std::int32_t CooldownTime() const { return _cooldownTime; }
    bool OnCooldown() const { return _onCooldown; }

private:
    void PulseWithCooldown(const HapticProfile& profile);
    void Vibrate(const HapticProfile& profile);

    bool _hapticSupported = false;
    std::int32_t _cooldownTime = 0;
    std::array<HapticProfile, 3> _notificationHaptics{};
    std::array<HapticProfile, 3> _impactHaptics{};
    HapticProfile _select{};
    bool _onCooldown = false;
    platform::rx::Disposable _cooldownTimer;
};

}  // namespace Ombrevale::Native
