#pragma once
// Names for an enum's values in files. Without a specialisation an enum field reads and
// writes integers; with one it reads names or integers and writes names:
//
//   template <> struct platform::EnumNames<HapticImpactType> {
//       static constexpr std::pair<HapticImpactType, const char*> values[] = {
//           {HapticImpactType::Light, "Light"}, {HapticImpactType::Medium, "Medium"}};
//   };
#include <type_traits>
#include <utility>

namespace platform {

template <class E>
struct EnumNames {};

template <class E>
concept HasEnumNames = std::is_enum_v<E> && requires {
    EnumNames<E>::values;
};

}  // namespace platform
