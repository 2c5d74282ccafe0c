#include "platform/sdk/SessionId.h"

#include <cstdint>
#include <random>

namespace platform::sdk {

std::string NewSessionId() {
    // Sessions must differ between runs, so this does not use the engine's seeded random.
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    return NewSessionId(generator);
}

std::string NewSessionId(std::mt19937_64& generator) {
    std::uniform_int_distribution<int> nibble(0, 15);
    static constexpr char hex[] = "0123456789abcdef";
    std::string id = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : id) {
        if (c == 'x')
            c = hex[nibble(generator)];
        else if (c == 'y')
            c = hex[8 + nibble(generator) % 4];
    }
    return id;
}

}  // namespace platform::sdk
