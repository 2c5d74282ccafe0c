#include "lite/utils/Md5.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace Ombrevale::Lite::Utils {

namespace {

// The sine table of the algorithm: T[i] is the integer part of 2^32 |sin(i + 1)|.
const std::array<std::uint32_t, 64>& SineTable() {
    static const std::array<std::uint32_t, 64> table = [] {
        std::array<std::uint32_t, 64> t{};
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<std::uint32_t>(
                std::floor(std::fabs(std::sin(static_cast<double>(i + 1))) * 4294967296.0));
        return t;
    }();
    return table;
}

constexpr int SHIFTS[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// Step I of the 64: the four words rotate roles from one step to the next, so the step
// names them by position instead of moving them.
template <std::size_t I>
inline void Step(std::uint32_t (&v)[4], const std::uint32_t (&m)[16], const std::uint32_t* t) {
    constexpr std::size_t round = I / 16;
    std::uint32_t& a = v[(4 - I % 4) % 4];
    const std::uint32_t b = v[(5 - I % 4) % 4];
    const std::uint32_t c = v[(6 - I % 4) % 4];
    const std::uint32_t d = v[(7 - I % 4) % 4];
    std::uint32_t f;
    std::size_t word;
    if constexpr (round == 0) {
        f = d ^ (b & (c ^ d));
        word = I;
    } else if constexpr (round == 1) {
        f = (b & d) + (c & ~d);  // the bits of b where d is set, of c elsewhere: they never meet
        word = (5 * I + 1) % 16;
    } else if constexpr (round == 2) {
        f = b ^ c ^ d;
        word = (3 * I + 5) % 16;
    } else {
        f = c ^ (b | ~d);
        word = (7 * I) % 16;
    }
    // What does not wait for b is added first: the step's chain is b, f, one add, the rotation.
    a = b + RotateLeft(f + (a + t[I] + m[word]), SHIFTS[round][I % 4]);
}

template <std::size_t... I>
inline void Steps(std::uint32_t (&v)[4], const std::uint32_t (&m)[16], const std::uint32_t* t,
                  std::index_sequence<I...>) {
    (Step<I>(v, m, t), ...);
}

}  // namespace

void Md5::Blocks(State& state, const std::uint8_t* data, std::size_t blocks) {
    const std::uint32_t* t = SineTable().data();
    std::uint32_t v[4] = {state[0], state[1], state[2], state[3]};
    for (std::size_t n = 0; n < blocks; ++n, data += BLOCK_BYTES) {
        std::uint32_t m[16];
        for (std::size_t w = 0; w < 16; ++w) {
            const std::uint8_t* p = data + 4 * w;
            m[w] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
                   std::uint32_t{p[3]} << 24;
        }
        const std::uint32_t before[4] = {v[0], v[1], v[2], v[3]};
        Steps(v, m, t, std::make_index_sequence<64>{});
        for (std::size_t k = 0; k < 4; ++k) v[k] += before[k];
    }
    state = {v[0], v[1], v[2], v[3]};
}

Md5::Digest Md5::Finish(State state, const std::uint8_t* tail, std::size_t tailBytes,
                        std::uint64_t messageBytes) {
    // The tail, a one bit, zeros up to 56 bytes of the last block, the length in bits.
    std::uint8_t last[2 * BLOCK_BYTES] = {};
    std::memcpy(last, tail, tailBytes);
    last[tailBytes] = 0x80;
    const std::size_t blocks = tailBytes + 1 + 8 <= BLOCK_BYTES ? 1 : 2;
    const std::uint64_t bits = messageBytes * 8;
    for (std::size_t k = 0; k < 8; ++k)
        last[blocks * BLOCK_BYTES - 8 + k] = static_cast<std::uint8_t>(bits >> (8 * k));
    Blocks(state, last, blocks);
    Digest out{};
    for (std::size_t k = 0; k < 16; ++k) out[k] = static_cast<std::uint8_t>(state[k / 4] >> (8 * (k % 4)));
    return out;
}

}  // namespace Ombrevale::Lite::Utils
