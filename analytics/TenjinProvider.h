#pragma once
// Starts the Tenjin service, handing it the consent flag (the user id is not passed).
// Reports no game events.
#include <memory>

#include "analytics/IAnalyticsProvider.h"
#include "analytics/ITenjinWrapper.h"

namespace Ombrevale::Analytics {

class TenjinProvider final : public IAnalyticsProvider {
public:
    TenjinProvider(std::shared_ptr<ITenjinWrapper> tenjinWrapper, bool loggingEnabled)
        : _tenjinWrapper(std::move(tenjinWrapper)), _loggingEnabled(loggingEnabled) {}

    // Wrapper Initialize(consent), then "... [TenjinProvider]: Tenjin Initialized".
    void Initialize(bool consent, const std::string& customUserId) override;

private:
    static constexpr const char* _nameTag = "OMBREVALE ANALYTICS | [TenjinProvider]: ";
    const std::shared_ptr<ITenjinWrapper> _tenjinWrapper;
    const bool _loggingEnabled;
};

}  // namespace Ombrevale::Analytics
