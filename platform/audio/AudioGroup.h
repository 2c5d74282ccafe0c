#pragma once
// The mixer groups. Every clip plays in Effects or Music; Master scales both. Each group has
// a volume of 0..100 % (see Audio::SetVolume). In files a group is written by its name.
#include <utility>

#include "platform/assets/EnumNames.h"

namespace platform {

enum class AudioGroup { Master, Effects, Music };

template <>
struct EnumNames<AudioGroup> {
    static constexpr std::pair<AudioGroup, const char*> values[] = {
        {AudioGroup::Master, "Master"}, {AudioGroup::Effects, "Effects"}, {AudioGroup::Music, "Music"}};
};

}  // namespace platform
