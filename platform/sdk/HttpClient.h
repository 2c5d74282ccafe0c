#pragma once
// The HTTP(S) client the uploader posts to the collector with, behind an interface: the
// implementation (cpp-httplib with OpenSSL, platform/sdk/http) is linked by programs that
// upload (platform_sdk_http) or, in the game, loaded from a module when the first uploader
// starts, so that a run without a collector never loads the TLS and HTTP libraries.
//
// A client talks to one origin ("https://host:port"), keeps its connection alive between
// requests, follows no redirects, checks the server's certificate for https and gives up a
// request after the timeout (a connection attempt after at most 2 s). Post returns status 0
// with the reason in `error` when no answer came. Stop may be called from another thread: it
// cuts the request under way short (that request then fails).
//
// Create gives nullptr with the reason when no implementation is installed or the module
// cannot be loaded.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::sdk {

class HttpClient {
public:
    struct Response {
        int status = 0;
        std::string body;
        std::string retryAfter;  // the Retry-After header, "" without one
        std::string error;       // why there is no answer (status 0)
    };
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using Factory = std::function<std::unique_ptr<HttpClient>(const std::string& origin,
                                                              double timeoutSeconds, std::string& reason)>;

    virtual ~HttpClient() = default;
    virtual Response Post(const std::string& path, const Headers& headers, const std::string& body,
                          const std::string& contentType) = 0;
    virtual void Stop() = 0;

    // The implementation every later Create uses (set once, before any uploader starts).
    static void SetFactory(Factory factory);
    static std::unique_ptr<HttpClient> Create(const std::string& origin, double timeoutSeconds,
                                              std::string& reason);
};

}  // namespace platform::sdk
