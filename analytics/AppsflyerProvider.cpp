/*
 * Passes the user id to the wrapper whatever the consent flag says, and logs only after that call
 * returns.
 */
#include "analytics/AppsflyerProvider.h"

#include <string>

#include "platform/core/Log.h"

namespace Ombrevale::Analytics {

void AppsflyerProvider::Initialize(bool /*consent*/, const std::string& customUserId) {
    _appsflyerWrapper->Initialize(customUserId);
    if (_loggingEnabled) platform::Log::Info(std::string(_nameTag) + "Appsflyer Initialized");
}

}  // namespace Ombrevale::Analytics
