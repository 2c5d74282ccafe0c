#pragma once
// Analytics service wrappers that call nothing, for tests that need a working
// AnalyticsManager without any SDK behind it.
#include <cstdint>
#include <optional>
#include <string>

#include "analytics/AnalyticsManager.h"

namespace testsupport {

struct QuietGameAnalytics : Ombrevale::Analytics::IGameAnalyticsWrapper {
    void Initialize(const std::string&) override {}
    void SendProgressEvent(Ombrevale::Analytics::GAProgression, const std::string&,
                           std::optional<std::int32_t>) override {}
    void SendDesignEvent(const std::optional<std::string>&, std::optional<float>) override {}
};
struct QuietFacebook : Ombrevale::Analytics::IFacebookWrapper {
    void Initialize() override {}
};
struct QuietTenjin : Ombrevale::Analytics::ITenjinWrapper {
    void Initialize(bool) override {}
};
struct QuietAppsflyer : Ombrevale::Analytics::IAppsflyerWrapper {
    void Initialize(const std::string&) override {}
};

}  // namespace testsupport
