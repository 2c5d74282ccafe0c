#pragma once
// The AppsFlyer service. This build starts no AppsFlyer SDK: Initialize does nothing.
#include <memory>

#include "analytics/AnalyticsSettings.h"
#include "analytics/IAppsflyerWrapper.h"
#include "platform/di/DiContainer.h"

namespace Ombrevale::Analytics {

class AppsflyerWrapper final : public IAppsflyerWrapper {
public:
    using Inject = platform::Deps<AnalyticsSettings>;

    AppsflyerWrapper() = default;
    explicit AppsflyerWrapper(std::shared_ptr<AnalyticsSettings> analyticsSettings)
        : _analyticsSettings(std::move(analyticsSettings)) {}

    void Initialize(const std::string& /*customUserId*/) override {}

private:
    std::shared_ptr<AnalyticsSettings> _analyticsSettings;
};

}  // namespace Ombrevale::Analytics
