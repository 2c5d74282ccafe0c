/*
 * Without consent the wrapper is never touched, and the manager's GiveConsent does not call this
 * provider again later.
 */
#include "analytics/FacebookProvider.h"

#include <string>

#include "platform/core/Log.h"

namespace Ombrevale::Analytics {

void FacebookProvider::Initialize(bool consent, const std::string& /*customUserId*/) {
    if (!consent) return;
    _facebookWrapper->Initialize();
    if (_loggingEnabled) platform::Log::Info(std::string(_nameTag) + "Facebook Initialized");
}

}  // namespace Ombrevale::Analytics
