// The input-action asset: the input is its JSON text; the only error allowed is the documented
// argument error.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "platform/input/InputActionAsset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        auto asset =
            platform::InputActionAsset::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
        for (platform::InputAction& action : *asset) (void)action.Name();
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
