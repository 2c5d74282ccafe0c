/*
 * Holds one process-wide factory and forwards client creation to it.
 */
#include "platform/sdk/HttpClient.h"

namespace platform::sdk {

namespace {

HttpClient::Factory& TheFactory() {
    // Built on first use, so SetFactory works even during static initialisation.
    static HttpClient::Factory factory;
    return factory;
}

}  // namespace

void HttpClient::SetFactory(Factory factory) { TheFactory() = std::move(factory); }

std::unique_ptr<HttpClient> HttpClient::Create(const std::string& origin, double timeoutSeconds,
                                               std::string& reason) {
    // An empty std::function would throw when called, so this case returns a reason instead.
    if (!TheFactory()) {
        reason = "no HTTP client is installed in this program";
        return nullptr;
    }
    return TheFactory()(origin, timeoutSeconds, reason);
}

}  // namespace platform::sdk
