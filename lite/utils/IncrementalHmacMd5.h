#pragma once
// The HMAC-MD5 of a message that changes a little from one computation to the next, as a
// save file does when one value changes: it keeps the inner hash's state at every
// STRIDE_BYTES of the last message and starts the next computation from the last kept state
// before the first byte that differs, so the work grows with what follows the first change,
// not with the whole message. The digest is always HmacMd5::Compute(key, data).
//
// Memory: a copy of the last message and 16 bytes per STRIDE_BYTES of it. No failure.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lite/utils/HmacMd5.h"

namespace Ombrevale::Lite::Utils {

class IncrementalHmacMd5 {
public:
    static constexpr std::size_t STRIDE_BYTES = 1024;

    HmacMd5::Digest Compute(std::string_view key, std::string_view data);

private:
    bool _keyed = false;
    std::string _key;
    HmacMd5::Keyed _keyStates{};
    std::string _message;
    // _kept[i]: the inner state after the key block and the first i * STRIDE_BYTES bytes.
    std::vector<Md5::State> _kept;
};

}  // namespace Ombrevale::Lite::Utils
