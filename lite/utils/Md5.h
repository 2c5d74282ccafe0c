#pragma once
// MD5 (RFC 1321) as its compression state, so that a caller can keep the state reached after
// any whole number of 64-byte blocks and go on from it later: HmacMd5 and
// IncrementalHmacMd5 are built on it. No allocation, no failure.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Ombrevale::Lite::Utils {

class Md5 {
public:
    static constexpr std::size_t BLOCK_BYTES = 64;
    using State = std::array<std::uint32_t, 4>;
    using Digest = std::array<std::uint8_t, 16>;

    // The state before the first block.
    static constexpr State Initial() { return {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u}; }
    // Feeds `blocks` whole blocks of 64 bytes.
    static void Blocks(State& state, const std::uint8_t* data, std::size_t blocks);
    // Feeds the last `tailBytes` (< 64) bytes of a message of `messageBytes` bytes in all,
    // pads it and gives the digest.
    static Digest Finish(State state, const std::uint8_t* tail, std::size_t tailBytes,
                         std::uint64_t messageBytes);
};

}  // namespace Ombrevale::Lite::Utils
