#pragma once
// SHA-256 (FIPS 180-4) of a text's UTF-8 bytes, written as 64 lower-case hex digits.
#include <string>
#include <string_view>

namespace Ombrevale::Analytics {

class SHA256Util {
public:
    static std::string Hash(std::string_view value);

    SHA256Util() = delete;
};

}  // namespace Ombrevale::Analytics
