#pragma once
// HMAC-MD5 (RFC 2104 over MD5), and the upper-case hexadecimal text the save store compares
// digests by. No failure: every key and message has a digest.
#include <cstdint>
#include <string>
#include <string_view>

#include "lite/utils/Md5.h"

namespace Ombrevale::Lite::Utils {

class HmacMd5 {
public:
    using Digest = Md5::Digest;

    // The inner and outer hashes' states after their key block: the part of a computation
    // that depends on the key alone.
    struct Keyed {
        Md5::State inner;
        Md5::State outer;
    };

    static Digest Compute(std::string_view key, std::string_view data);
    static Keyed Key(std::string_view key);
    // The digest from the inner hash's state after the key block and all whole blocks of
    // the message but the last `tailBytes` (< 64) bytes at `tail`.
    static Digest Finish(const Keyed& keyed, const Md5::State& inner, std::string_view tail,
                         std::uint64_t messageBytes);
    // "CA2BE90E..." : two upper-case hexadecimal digits per byte, no separators.
    static std::string ToUpperHex(const std::uint8_t* data, std::size_t size);
};

}  // namespace Ombrevale::Lite::Utils
