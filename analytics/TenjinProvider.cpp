/*
 * Passes the consent flag to the wrapper first and logs afterwards, so the line appears only once
 * that call has returned.
 */
#include "analytics/TenjinProvider.h"

#include <string>

#include "platform/core/Log.h"

namespace Ombrevale::Analytics {

void TenjinProvider::Initialize(bool consent, const std::string& /*customUserId*/) {
    _tenjinWrapper->Initialize(consent);
    if (_loggingEnabled) platform::Log::Info(std::string(_nameTag) + "Tenjin Initialized");
}

}  // namespace Ombrevale::Analytics
