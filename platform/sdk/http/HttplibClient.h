#pragma once
// HttpClient on cpp-httplib (with OpenSSL for https). Self-contained: it needs nothing of the
// engine, so that it can be built into the HTTP module alone.
#include <memory>
#include <string>

#include "platform/sdk/HttpClient.h"

namespace httplib {
class Client;
}

namespace platform::sdk {

class HttplibClient final : public HttpClient {
public:
    HttplibClient(const std::string& origin, double timeoutSeconds);
    ~HttplibClient() override;

    Response Post(const std::string& path, const Headers& headers, const std::string& body,
                  const std::string& contentType) override;
    void Stop() override;

private:
    std::unique_ptr<httplib::Client> _client;
};

}  // namespace platform::sdk
