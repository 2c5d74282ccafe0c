#pragma once
// Starts the AppsFlyer service, handing it the user id (the consent flag is not passed).
// Reports no game events.
#include <memory>

#include "analytics/IAnalyticsProvider.h"
#include "analytics/IAppsflyerWrapper.h"

namespace Ombrevale::Analytics {

class AppsflyerProvider final : public IAnalyticsProvider {
public:
    AppsflyerProvider(std::shared_ptr<IAppsflyerWrapper> appsflyerWrapper, bool loggingEnabled)
        : _appsflyerWrapper(std::move(appsflyerWrapper)), _loggingEnabled(loggingEnabled) {}

    // Wrapper Initialize(customUserId), then "... [AppsflyerProvider]: Appsflyer Initialized".
    void Initialize(bool consent, const std::string& customUserId) override;

private:
    static constexpr const char* _nameTag = "OMBREVALE ANALYTICS | [AppsflyerProvider]: ";
    const std::shared_ptr<IAppsflyerWrapper> _appsflyerWrapper;
    const bool _loggingEnabled;
};

}  // namespace Ombrevale::Analytics
