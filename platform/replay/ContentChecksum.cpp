/*
 * Lists the regular files below a folder, sorts them and feeds names, contents and sizes into one
 * running hash, returned as hexadecimal text. The result depends on the order of the Mix calls, so
 * reordering them changes every fingerprint.
 */
#include "platform/replay/ContentChecksum.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace platform {

namespace {

class Fnv {
public:
    void Mix(const char* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // Through an unsigned byte, since a negative char would spread its sign over the upper
            // bits.
            _h ^= static_cast<std::uint8_t>(data[i]);
            _h *= 1099511628211ull;
        }
    }
    void Mix(std::uint64_t v) {
        char bytes[8];
        // Low byte first, whatever the machine's own byte order.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
        Mix(bytes, 8);
    }
    std::uint64_t Value() const { return _h; }

private:
    std::uint64_t _h = 14695981039346656037ull;
};

}  // namespace

std::string ContentChecksum::Of(const std::string& folder, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (ec) {
        if (error != nullptr) *error = folder + ": " + ec.message();
        return {};
    }
    // Directory order differs between file systems; path order does not.
    std::sort(files.begin(), files.end());
    Fnv fnv;
    std::vector<char> buffer(1 << 16);
    for (const fs::path& path : files) {
        // Relative and with forward slashes, so moving the folder does not change the digest.
        const std::string relative = path.lexically_relative(folder).generic_string();
        // The length marks where the name ends and the contents begin.
        fnv.Mix(relative.size());
        fnv.Mix(relative.data(), relative.size());
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (error != nullptr) *error = path.string() + ": cannot be read";
            return {};
        }
        std::uint64_t size = 0;
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last read usually comes up short; gcount tells how much of the buffer is fresh.
            const auto got = static_cast<std::size_t>(in.gcount());
            fnv.Mix(buffer.data(), got);
            size += got;
        }
        fnv.Mix(size);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv.Value()));
    return hex;
}

}  // namespace platform
