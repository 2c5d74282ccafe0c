// The replay reader: the input is a replay file's bytes. Any bytes are read or refused with a
// reason; nothing may crash, hang or read out of bounds.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto replay =
        platform::ReplayFile::Decode(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (replay) (void)replay->frames.size();
    return 0;
}
