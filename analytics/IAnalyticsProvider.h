#pragma once
// One analytics service as the manager sees it: it is initialised once, with the consent
// flag and the user id. Providers that report events subscribe to the manager's streams.
#include <string>

namespace Ombrevale::Analytics {

class IAnalyticsProvider {
public:
    virtual ~IAnalyticsProvider() = default;
    virtual void Initialize(bool consent, const std::string& customUserId) = 0;
};

}  // namespace Ombrevale::Analytics
