#include "lite/utils/SaveFileText.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Ombrevale::Lite::Utils {

namespace {

// JSON string literals with the standard escapes (as nlohmann's dump writes them: UTF-8
// kept as is, control characters escaped), written straight into the buffer.
struct PlainBytes {
    bool of[256];
    // The letter after the backslash of a two-character escape, or 0 for \u00XX.
    char shortEscape[256];
    constexpr PlainBytes() : of{}, shortEscape{} {
        for (int c = 0; c < 256; ++c) of[c] = c >= 0x20 && c != '"' && c != '\\';
        shortEscape['"'] = '"';
        shortEscape['\\'] = '\\';
        shortEscape['\b'] = 'b';
        shortEscape['\f'] = 'f';
        shortEscape['\n'] = 'n';
        shortEscape['\r'] = 'r';
        shortEscape['\t'] = 't';
    }
};
constexpr PlainBytes plainBytes;
constexpr std::size_t maxEscapedBytes = 6;  // \u00XX

// The bytes of an 8-byte word that need an escape (below 0x20, '"' or '\\') as their high
// bits; the lowest set bit always marks a real one (a borrow can only mark bytes above it).
constexpr std::uint64_t Escapes(std::uint64_t x) {
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    const auto zeroBytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    return ((x - 0x20 * ones) & ~x & highs) | zeroBytes(x ^ ('"' * ones)) | zeroBytes(x ^ ('\\' * ones));
}

// `out` has room for the text fully escaped: plain runs are copied eight bytes at a time.
char* PutJsonString(char* out, const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    *out++ = '"';
    const char* in = text.data();
    const char* const end = in + text.size();
    while (in != end) {
        if (end - in >= 8) {
            std::uint64_t word;
            std::memcpy(&word, in, 8);
            std::memcpy(out, in, 8);
            // The first byte in the lowest bits, where the lowest mark is a real one.
            if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
            const auto plain = static_cast<std::size_t>(std::countr_zero(Escapes(word))) / 8;  // 8: none
            out += plain;
            in += plain;
            if (plain == 8) continue;
        } else if (plainBytes.of[static_cast<unsigned char>(*in)]) {
            *out++ = *in++;
            continue;
        }
        const auto c = static_cast<unsigned char>(*in++);
        *out++ = '\\';
        if (const char letter = plainBytes.shortEscape[c]; letter != 0) {
            *out++ = letter;
        } else {
            *out++ = 'u';
            *out++ = '0';
            *out++ = '0';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 15];
        }
    }
    *out++ = '"';
    return out;
}

}  // namespace

SaveFileText::SaveFileText(std::vector<std::string> lastMembers) : _lastMembers(std::move(lastMembers)) {}

bool SaveFileText::IsLast(const std::string& key) const {
    return std::find(_lastMembers.begin(), _lastMembers.end(), key) != _lastMembers.end();
}

void SaveFileText::Changed(const std::string& key) {
    if (IsLast(key)) return;
    // Only members before `key` stay as they were; the search reads only keys still in the map
    // (every removed one was announced and cut the unchanged run before it).
    const auto first =
        std::lower_bound(_written.begin(), _written.begin() + static_cast<std::ptrdiff_t>(_unchanged), key,
                         [](const Written& w, const std::string& k) { return *w.key < k; });
    _unchanged = static_cast<std::size_t>(first - _written.begin());
}

void SaveFileText::ChangedAll() { _unchanged = 0; }

std::string_view SaveFileText::Write(const std::map<std::string, std::string>& members) {
    std::size_t used = 1;  // the opening brace
    auto next = members.begin();
    if (_unchanged > 0) {
        const Written& last = _written[_unchanged - 1];
        used = last.end;
        next = std::next(members.find(*last.key));
    }
    _written.resize(_unchanged);
    const auto room = [&](std::size_t bytes) {
        if (used + bytes > _buffer.size()) _buffer.resize(std::max(_buffer.size() * 2, used + bytes));
        return _buffer.data() + used;
    };
    const auto put = [&](const std::string& key, const std::string& value) {
        // A comma, two quoted strings and the colon.
        char* const start = room(maxEscapedBytes * (key.size() + value.size()) + 5);
        char* p = start;
        if (used > 1) *p++ = ',';
        p = PutJsonString(p, key);
        *p++ = ':';
        p = PutJsonString(p, value);
        used += static_cast<std::size_t>(p - start);
    };
    if (_buffer.empty()) _buffer.resize(256);
    _buffer[0] = '{';
    for (; next != members.end(); ++next)
        if (!IsLast(next->first)) {
            put(next->first, next->second);
            _written.push_back({&next->first, used});
        }
    _unchanged = _written.size();
    for (const std::string& key : _lastMembers)
        if (const auto it = members.find(key); it != members.end()) put(it->first, it->second);
    *room(1) = '}';
    return std::string_view(_buffer.data(), used + 1);
}

}  // namespace Ombrevale::Lite::Utils
