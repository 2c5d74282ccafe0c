#pragma once
// HMAC-MD5 (RFC 2104 over MD5) through OpenSSL, and the upper-case hexadecimal text the
// save store compares digests by.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Ombrevale::Lite::Utils {

class HmacMd5 {
public:
    using Digest = std::array<std::uint8_t, 16>;

    // Throws std::runtime_error only when OpenSSL itself fails (no MD5 provider).
    static Digest Compute(std::string_view key, std::string_view data);
    // "CA2BE90E..." : two upper-case hexadecimal digits per byte, no separators.
    static std::string ToUpperHex(const std::uint8_t* data, std::size_t size);
};

}  // namespace Ombrevale::Lite::Utils
