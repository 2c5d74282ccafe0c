#include "lite/utils/IncrementalHmacMd5.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Ombrevale::Lite::Utils {

namespace {

static_assert(IncrementalHmacMd5::STRIDE_BYTES % Md5::BLOCK_BYTES == 0);

// The index of the first byte where the two differ, or the shorter one's length.
std::size_t FirstDifference(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

}  // namespace

HmacMd5::Digest IncrementalHmacMd5::Compute(std::string_view key, std::string_view data) {
    std::size_t first = 0;
    if (!_keyed || key != _key) {
        _keyed = true;
        _key.assign(key);
        _keyStates = HmacMd5::Key(key);
        _kept.assign(1, _keyStates.inner);
    } else {
        first = FirstDifference(_message, data);
    }
    // A kept state is still good when all the bytes before it are unchanged.
    _kept.resize(std::min(first / STRIDE_BYTES, _kept.size() - 1) + 1);
    Md5::State state = _kept.back();
    std::size_t at = (_kept.size() - 1) * STRIDE_BYTES;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    for (; data.size() - at >= STRIDE_BYTES; at += STRIDE_BYTES) {
        Md5::Blocks(state, bytes + at, STRIDE_BYTES / Md5::BLOCK_BYTES);
        _kept.push_back(state);
    }
    const std::size_t whole = (data.size() - at) / Md5::BLOCK_BYTES;
    Md5::Blocks(state, bytes + at, whole);
    at += whole * Md5::BLOCK_BYTES;
    // Only the bytes from the first difference on are copied.
    _message.resize(std::min(first, _message.size()));
    _message.append(data.substr(_message.size()));
    return HmacMd5::Finish(_keyStates, state, data.substr(at), data.size());
}

}  // namespace Ombrevale::Lite::Utils
