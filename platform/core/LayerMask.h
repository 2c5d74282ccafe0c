#pragma once
// A set of physics layers as a bit mask (bit n = layer n). In files it is written as a list
// of layer names (["Enemy", "Default"]) or as the number itself.
#include <cstdint>

namespace platform {

struct LayerMask {
    std::uint32_t value = 0;

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }
    bool operator==(const LayerMask&) const = default;
};

}  // namespace platform
