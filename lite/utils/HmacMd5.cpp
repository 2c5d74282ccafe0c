/*
 * Computes HMAC-MD5 in reusable steps: Key turns a key into two MD5 states, whole message blocks
 * go into a copy of the inner one, and Finish adds the tail and runs the outer hash. Compute
 * chains these steps for a message held in memory.
 */
#include "lite/utils/HmacMd5.h"

#include <cstring>
#include <string>

namespace Ombrevale::Lite::Utils {

namespace {

const std::uint8_t* Bytes(std::string_view text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// MD5 of a whole message.
Md5::Digest Md5Of(std::string_view text) {
    Md5::State state = Md5::Initial();
    // A 150-byte message gives 2 whole 64-byte blocks and a 22-byte tail; the total size is passed
    // on because MD5's padding encodes it.
    const std::size_t whole = text.size() / Md5::BLOCK_BYTES;
    Md5::Blocks(state, Bytes(text), whole);
    return Md5::Finish(state, Bytes(text) + whole * Md5::BLOCK_BYTES, text.size() % Md5::BLOCK_BYTES,
                       text.size());
}

}  // namespace

HmacMd5::Keyed HmacMd5::Key(std::string_view key) {
    // A key longer than a block is replaced by its digest; shorter ones are padded with zeros.
    std::uint8_t padded[Md5::BLOCK_BYTES] = {};
    if (key.size() > Md5::BLOCK_BYTES) {
        const Md5::Digest d = Md5Of(key);
        std::memcpy(padded, d.data(), d.size());
    } else {
        std::memcpy(padded, key.data(), key.size());
    }
    std::uint8_t block[Md5::BLOCK_BYTES];
    // Each state absorbs exactly one block of masked key, so one Keyed can serve many messages
    // under the same key.
    Keyed keyed{Md5::Initial(), Md5::Initial()};
    for (std::size_t i = 0; i < Md5::BLOCK_BYTES; ++i) block[i] = padded[i] ^ 0x36;
    Md5::Blocks(keyed.inner, block, 1);
    for (std::size_t i = 0; i < Md5::BLOCK_BYTES; ++i) block[i] = padded[i] ^ 0x5c;
    Md5::Blocks(keyed.outer, block, 1);
    return keyed;
}

// The inner state must already hold the key block and the whole message except the tail;
// messageBytes counts the tail too.
HmacMd5::Digest HmacMd5::Finish(const Keyed& keyed, const Md5::State& inner, std::string_view tail,
                                std::uint64_t messageBytes) {
    // The key block counts towards the hashed length: a 10-byte message is finished as 74 bytes.
    const Md5::Digest innerDigest =
        Md5::Finish(inner, Bytes(tail), tail.size(), Md5::BLOCK_BYTES + messageBytes);
    return Md5::Finish(keyed.outer, innerDigest.data(), innerDigest.size(),
                       Md5::BLOCK_BYTES + innerDigest.size());
}

HmacMd5::Digest HmacMd5::Compute(std::string_view key, std::string_view data) {
    const Keyed keyed = Key(key);
    // A copy, so that the keyed state stays unchanged while the message is hashed.
    Md5::State inner = keyed.inner;
    const std::size_t whole = data.size() / Md5::BLOCK_BYTES;
    Md5::Blocks(inner, Bytes(data), whole);
    return Finish(keyed, inner, data.substr(whole * Md5::BLOCK_BYTES), data.size());
}

std::string HmacMd5::ToUpperHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: 0x4D becomes "4D".
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

}  // namespace Ombrevale::Lite::Utils
