#pragma once
// The GameAnalytics service through its SDK (platform/sdk/GameAnalytics.h).
//
// Initialize makes sure one scene object named "GameAnalytics" carries the SDK's component:
// an existing component on an active object is reused (its object renamed), otherwise a
// new object is made. Then the SDK gets the game and secret keys of the analytics settings
// (Android's, as the manager uses), the custom user id is set, and only then the SDK started.
#include "analytics/IGameAnalyticsWrapper.h"

namespace Ombrevale::Analytics {

class GameAnalyticsWrapper final : public IGameAnalyticsWrapper {
public:
    static constexpr const char* objectName = "GameAnalytics";

    GameAnalyticsWrapper() = default;

    void Initialize(const std::string& customUserId) override;
    void SendProgressEvent(GAProgression status, const std::string& progress,
                           std::optional<std::int32_t> score) override;
    void SendDesignEvent(const std::optional<std::string>& eventName,
                         std::optional<float> eventValue) override;
};

}  // namespace Ombrevale::Analytics
