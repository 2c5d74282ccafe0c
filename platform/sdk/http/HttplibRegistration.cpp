// Linking platform_sdk_http (whole, as it registers) makes every uploader of the program post
// with cpp-httplib.
#include "platform/sdk/HttpClient.h"
#include "platform/sdk/http/HttplibClient.h"

namespace {

const bool registered = [] {
    platform::sdk::HttpClient::SetFactory([](const std::string& origin, double timeoutSeconds,
                                             std::string&) -> std::unique_ptr<platform::sdk::HttpClient> {
        return std::make_unique<platform::sdk::HttplibClient>(origin, timeoutSeconds);
    });
    return true;
}();

}  // namespace
