/*
 * Compresses and signs request bodies and checks keys and URLs, as functions that keep no state
 * between calls. Failures come back as values: no text from the zlib functions, false from the key
 * and host checks, and a reason from CheckUrl. CheckUrl cuts the URL into authority, host and
 * port, and asks IsLoopbackHost about the host when the scheme is plain http.
 */
#include "platform/sdk/CollectorProtocol.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>

namespace platform::sdk {

namespace {

bool IsHex(std::string_view key, std::size_t length) {
    return key.size() == length && std::all_of(key.begin(), key.end(), [](char c) {
               // The cast matters because isxdigit is undefined for negative values, which a plain
               // char can hold. Upper and lower case digits both pass.
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

}  // namespace

std::optional<std::string> CollectorProtocol::Gzip(std::string_view data) {
    z_stream z{};
    // 15 + 16: a gzip wrapper (the zlib header fields are zero, so equal input gives equal bytes).
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can take all
    // the input; the buffer is cut to the bytes written afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    const std::size_t written = z.total_out;
    deflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    out.resize(written);
    return out;
}

std::optional<std::string> CollectorProtocol::Gunzip(std::string_view data) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    std::string out;
    char buffer[16384];
    int rc = Z_OK;
    // Z_OK means the stream has not ended: 40000 bytes of output need at least three rounds of the
    // 16384-byte buffer. Truncated or empty input ends in Z_BUF_ERROR once inflate can make no
    // progress, and so gives no result instead of a partial text.
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::string CollectorProtocol::Authorization(std::string_view body, std::string_view secretKey) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), secretKey.data(), static_cast<int>(secretKey.size()),
         reinterpret_cast<const unsigned char*>(body.data()), body.size(), digest, &length);
    // Base64 turns each started group of 3 bytes into 4 characters: the 32-byte digest needs 4 *
    // ((32 + 2) / 3) = 44. EVP_EncodeBlock also writes a closing zero, which lands on the string's
    // own terminator and is not in the returned count.
    std::string out(4 * ((length + 2) / 3), '\0');
    const int n =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, static_cast<int>(length));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool CollectorProtocol::IsWellFormedGameKey(std::string_view key) { return IsHex(key, 32); }
bool CollectorProtocol::IsWellFormedSecretKey(std::string_view key) { return IsHex(key, 40); }

bool CollectorProtocol::IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // 127.a.b.c with four decimal parts.
    if (host.substr(0, 4) != "127.") return false;
    int parts = 0;
    std::size_t i = 0;
    while (i <= host.size()) {
        const std::size_t dot = std::min(host.find('.', i), host.size());
        const std::string_view part = host.substr(i, dot - i);
        // The length and digit tests come first, so stoi sees only one to three digits and cannot
        // throw.
        if (part.empty() || part.size() > 3 ||
            !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(part)) > 255)
            return false;
        ++parts;
        i = dot + 1;
    }
    return parts == 4;
}

std::string CollectorProtocol::CheckUrl(std::string_view url) {
    const bool https = url.substr(0, 8) == "https://";
    const bool http = url.substr(0, 7) == "http://";
    if (!https && !http)
        return "the collector URL must start with https:// (or http:// for a loopback address)";
    std::string_view rest = url.substr(https ? 8 : 7);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return "the collector URL has no valid host";
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && after.front() != ':') return "the collector URL has no valid host";
        // The brackets stay in the host, so "[::1]" matches in IsLoopbackHost and its inner colons
        // are not taken for the start of a port.
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    // With an '@', the text before it is not the host: cutting "localhost:1@other" at the colon
    // would give "localhost".
    if (host.empty() || authority.find('@') != std::string_view::npos ||
        authority.find_first_of(" \t\r\n?#") != std::string_view::npos)
        return "the collector URL has no valid host";
    const std::size_t colon = authority.find(':', host.size());
    if (colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 ||
            !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(std::string(port)) > 65535 || std::stoi(std::string(port)) == 0)
            return "the collector URL has an invalid port";
    }
    if (http && !IsLoopbackHost(host)) return "plain http is allowed only to a loopback address; use https";
    // The authority has passed the same test above, so a match here lies in the path.
    if (rest.find_first_of(" \t\r\n?#") != std::string_view::npos)
        return "the collector URL has a query or spaces";
    return {};
}

}  // namespace platform::sdk
