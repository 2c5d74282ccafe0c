#pragma once
// The wire format of the GameAnalytics collector: gzip bodies, the Authorization header
// (Base64 of the HMAC-SHA256 of the exact body sent, keyed by the game's secret key), and
// the checks made before anything is sent: well-formed keys and an acceptable URL.
//
// Gzip/Gunzip return std::nullopt when zlib fails (Gunzip also on data that is not gzip).
// CheckUrl returns the empty text for a usable base URL, otherwise the reason ("only https,
// or http to a loopback address"); the texts never contain a key.
#include <optional>
#include <string>
#include <string_view>

namespace platform::sdk {

class CollectorProtocol {
public:
    static std::optional<std::string> Gzip(std::string_view data);
    static std::optional<std::string> Gunzip(std::string_view data);
    static std::string Authorization(std::string_view body, std::string_view secretKey);

    // A game key is 32 hexadecimal digits, a secret key 40.
    static bool IsWellFormedGameKey(std::string_view key);
    static bool IsWellFormedSecretKey(std::string_view key);

    // "https://host[:port][/path]", or "http://" with a loopback host (127.0.0.0/8,
    // localhost, [::1]). A trailing "/" is allowed.
    static std::string CheckUrl(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);

    CollectorProtocol() = delete;
};

}  // namespace platform::sdk
