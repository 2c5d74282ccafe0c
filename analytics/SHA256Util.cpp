#include "analytics/SHA256Util.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Ombrevale::Analytics {

std::string SHA256Util::Hash(std::string_view value) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // One-shot digest: no context to leak; fails only when OpenSSL itself is broken.
    if (EVP_Digest(value.data(), value.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

}  // namespace Ombrevale::Analytics
