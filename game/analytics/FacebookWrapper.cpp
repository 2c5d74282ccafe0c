/*
 * Starts the Facebook SDK if needed and reports an app activation, either directly from Initialize
 * or later from InitCallback.
 */
#include "game/analytics/FacebookWrapper.h"

#include "platform/core/Log.h"
#include "platform/sdk/Facebook.h"

namespace Ombrevale::Analytics {

void FacebookWrapper::Initialize() {
    if (platform::sdk::Facebook::IsInitialized()) {
        platform::sdk::Facebook::ActivateApp();
        return;
    }
    // An absent id or token is passed as an empty string; without settings, Configure is skipped.
    if (_analyticsSettings)
        platform::sdk::Facebook::Configure({_analyticsSettings->FacebookAppId().value_or(""),
                                            _analyticsSettings->FacebookClientToken().value_or("")});
    // The weak_ptr does not keep _alive in existence, so after the wrapper's destruction lock()
    // yields null and `this` stays untouched.
    platform::sdk::Facebook::Init([this, alive = std::weak_ptr<bool>(_alive)] {
        if (alive.lock()) InitCallback();
    });
}

void FacebookWrapper::InitCallback() {
    if (platform::sdk::Facebook::IsInitialized()) {
        platform::sdk::Facebook::ActivateApp();
        return;
    }
    if (_analyticsSettings && _analyticsSettings->LoggingEnabled())
        platform::Log::Warning("OMBREVALE ANALYTICS: Failed to Initialize the Facebook SDK");
}

}  // namespace Ombrevale::Analytics
