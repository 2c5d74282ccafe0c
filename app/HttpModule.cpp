#include "app/HttpModule.h"

#include <memory>
#include <mutex>

#include "app/AppModule.h"
#include "platform/sdk/HttpClient.h"
#include "platform/sdk/http/HttpModule.h"

#ifndef GROWER_HTTP_MODULE_BUILD_PATH
#define GROWER_HTTP_MODULE_BUILD_PATH ""
#endif

namespace {

using Create = platform::sdk::HttpClient* (*)(const char* origin, double timeoutSeconds);

// Opened once for the process (uploaders run on threads of their own); a failure is not
// retried either, so that every uploader gets the same reason without another look at the disk.
Create Load(const std::string& executablePath, std::string& reason) {
    static std::once_flag once;
    static Create create = nullptr;
    static std::string failure;
    std::call_once(once, [&] {
        const AppModule module("HTTP", HttpModule::fileName, GROWER_HTTP_MODULE_BUILD_PATH);
        create = reinterpret_cast<Create>(module.Open(executablePath, GROWER_HTTP_CREATE, failure));
    });
    if (create == nullptr) reason = failure;
    return create;
}

}  // namespace

void HttpModule::Install(const std::string& executablePath) {
    platform::sdk::HttpClient::SetFactory(
        [executablePath](const std::string& origin, double timeoutSeconds,
                         std::string& reason) -> std::unique_ptr<platform::sdk::HttpClient> {
            const Create create = Load(executablePath, reason);
            if (create == nullptr) return nullptr;
            return std::unique_ptr<platform::sdk::HttpClient>(create(origin.c_str(), timeoutSeconds));
        });
}
