#include "platform/sdk/http/HttplibClient.h"

#include <httplib.h>

#include <algorithm>
#include <utility>

namespace platform::sdk {

namespace {

void SetTimeout(httplib::Client& client, double seconds) {
    const auto split = [](double value) {
        const auto sec = static_cast<time_t>(value);
        return std::pair<time_t, time_t>{sec, static_cast<time_t>((value - static_cast<double>(sec)) * 1e6)};
    };
    // A connect cannot be cut short at quit (reads and writes can): keep it brief.
    const auto connect = split(std::min(seconds, 2.0));
    const auto io = split(seconds);
    client.set_connection_timeout(connect.first, connect.second);
    client.set_read_timeout(io.first, io.second);
    client.set_write_timeout(io.first, io.second);
}

}  // namespace

HttplibClient::HttplibClient(const std::string& origin, double timeoutSeconds)
    : _client(std::make_unique<httplib::Client>(origin)) {
    SetTimeout(*_client, timeoutSeconds);
    _client->set_follow_location(false);
    _client->set_keep_alive(true);
    // Headers and body leave in separate writes: without this, Nagle's algorithm and delayed
    // acknowledgements hold every request back for tens of milliseconds.
    _client->set_tcp_nodelay(true);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    _client->enable_server_certificate_verification(true);
#endif
}

HttplibClient::~HttplibClient() = default;

HttpClient::Response HttplibClient::Post(const std::string& path, const Headers& headers,
                                         const std::string& body, const std::string& contentType) {
    Response out;
    const httplib::Headers sent(headers.begin(), headers.end());
    auto res = _client->Post(path, sent, body, contentType);
    if (!res) {
        out.error = httplib::to_string(res.error());
        return out;
    }
    out.status = res->status;
    out.body = res->body;
    out.retryAfter = res->get_header_value("Retry-After");
    return out;
}

void HttplibClient::Stop() { _client->stop(); }

}  // namespace platform::sdk
