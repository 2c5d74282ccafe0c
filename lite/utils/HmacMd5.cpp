#include "lite/utils/HmacMd5.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace Ombrevale::Lite::Utils {

namespace {

using MacContext = std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)>;

// Fetching the algorithm and the digest and keying a context cost more than hashing a small
// save file: each thread keeps one context keyed with the key it used last, and later
// computations with that key only restart it.
struct KeyedContext {
    std::string key;
    MacContext ctx{nullptr, EVP_MAC_CTX_free};
};

EVP_MAC_CTX* ContextFor(std::string_view key) {
    static const std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)> mac(
        EVP_MAC_fetch(nullptr, "HMAC", nullptr), EVP_MAC_free);
    if (!mac) throw std::runtime_error("HMAC is not available from OpenSSL");
    thread_local KeyedContext kept;
    if (kept.ctx && kept.key == key) {
        // A null key restarts the context with the key it holds.
        if (EVP_MAC_init(kept.ctx.get(), nullptr, 0, nullptr) != 1)
            throw std::runtime_error("HMAC-MD5 failed in OpenSSL");
        return kept.ctx.get();
    }
    kept.ctx.reset();
    MacContext ctx(EVP_MAC_CTX_new(mac.get()), EVP_MAC_CTX_free);
    char digestName[] = "MD5";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                           OSSL_PARAM_construct_end()};
    if (!ctx ||
        EVP_MAC_init(ctx.get(), reinterpret_cast<const unsigned char*>(key.data()), key.size(), params) != 1)
        throw std::runtime_error("HMAC-MD5 failed in OpenSSL");
    kept.key.assign(key);
    kept.ctx = std::move(ctx);
    return kept.ctx.get();
}

}  // namespace

HmacMd5::Digest HmacMd5::Compute(std::string_view key, std::string_view data) {
    EVP_MAC_CTX* ctx = ContextFor(key);
    Digest out{};
    std::size_t written = 0;
    if (EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1 ||
        EVP_MAC_final(ctx, out.data(), &written, out.size()) != 1 || written != out.size())
        throw std::runtime_error("HMAC-MD5 failed in OpenSSL");
    return out;
}

std::string HmacMd5::ToUpperHex(const std::uint8_t* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

}  // namespace Ombrevale::Lite::Utils
