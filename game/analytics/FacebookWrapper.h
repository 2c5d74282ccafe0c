#pragma once
// The Facebook service through its SDK (platform/sdk/Facebook.h). Initialize reports an app
// activation at once when the SDK is already up, otherwise starts it; the completion
// handler reports the activation when the start succeeded, or logs (with logging on)
// "OMBREVALE ANALYTICS: Failed to Initialize the Facebook SDK" as a warning. Nothing is
// retried.
//
// The SDK's own settings (app id, client token) come from the analytics settings: they are
// handed to the SDK just before its start.
#include <memory>

#include "analytics/AnalyticsSettings.h"
#include "analytics/IFacebookWrapper.h"
#include "platform/di/DiContainer.h"

namespace Ombrevale::Analytics {

class FacebookWrapper final : public IFacebookWrapper {
public:
    using Inject = platform::Deps<AnalyticsSettings>;

    FacebookWrapper() = default;
    explicit FacebookWrapper(std::shared_ptr<AnalyticsSettings> analyticsSettings)
        : _analyticsSettings(std::move(analyticsSettings)) {}

    void Initialize() override;

private:
    void InitCallback();

    std::shared_ptr<AnalyticsSettings> _analyticsSettings;
    // The SDK may finish its start after this wrapper is gone: its handler checks this first.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Ombrevale::Analytics
