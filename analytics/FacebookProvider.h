#pragma once
// Starts the Facebook service, and only with consent: without it the SDK is left alone and
// nothing is logged. Reports no game events.
#include <memory>

#include "analytics/IAnalyticsProvider.h"
#include "analytics/IFacebookWrapper.h"

namespace Ombrevale::Analytics {

class FacebookProvider final : public IAnalyticsProvider {
public:
    FacebookProvider(std::shared_ptr<IFacebookWrapper> facebookWrapper, bool loggingEnabled)
        : _facebookWrapper(std::move(facebookWrapper)), _loggingEnabled(loggingEnabled) {}

    // With consent: wrapper Initialize, then "... [FacebookProvider]: Facebook Initialized".
    void Initialize(bool consent, const std::string& customUserId) override;

private:
    static constexpr const char* _nameTag = "OMBREVALE ANALYTICS | [FacebookProvider]: ";
    const std::shared_ptr<IFacebookWrapper> _facebookWrapper;
    const bool _loggingEnabled;
};

}  // namespace Ombrevale::Analytics
