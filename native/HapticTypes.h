#pragma once
// The kinds of haptic pulse and the pulse profile (duration and amplitude) that each kind
// plays. Amplitudes use the scale whose largest value is 255. The enum names are also the
// names scene files use for these kinds.
#include <cstdint>
#include <utility>

#include "platform/assets/EnumNames.h"

namespace Ombrevale::Native {

enum class HapticNotificationType : std::int32_t { Success = 0, Warning = 1, Error = 2 };

enum class HapticImpactType : std::int32_t { Light = 0, Medium = 1, Heavy = 2 };

struct HapticProfile {
    std::int32_t milliSeconds = 0;
    std::int32_t amplitude = 0;
    bool operator==(const HapticProfile&) const = default;
};

}  // namespace Ombrevale::Native

template <>
struct platform::EnumNames<Ombrevale::Native::HapticNotificationType> {
    static constexpr std::pair<Ombrevale::Native::HapticNotificationType, const char*> values[] = {
        {Ombrevale::Native::HapticNotificationType::Success, "Success"},
        {Ombrevale::Native::HapticNotificationType::Warning, "Warning"},
        {Ombrevale::Native::HapticNotificationType::Error, "Error"}};
};

template <>
struct platform::EnumNames<Ombrevale::Native::HapticImpactType> {
    static constexpr std::pair<Ombrevale::Native::HapticImpactType, const char*> values[] = {
        {Ombrevale::Native::HapticImpactType::Light, "Light"},
        {Ombrevale::Native::HapticImpactType::Medium, "Medium"},
        {Ombrevale::Native::HapticImpactType::Heavy, "Heavy"}};
};
