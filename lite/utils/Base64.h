#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding to a multiple of four characters).
// Decoding is strict: a text that is not canonical padded Base64 is rejected, so a damaged
// value is reported instead of being read as other bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Ombrevale::Lite::Utils {

class Base64 {
public:
    static std::string Encode(const std::uint8_t* data, std::size_t size);
    static std::string Encode(const std::vector<std::uint8_t>& bytes) {
        return Encode(bytes.data(), bytes.size());
    }
    // The decoded bytes, or nothing when the text is not valid Base64.
    static std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);
};

}  // namespace Ombrevale::Lite::Utils
