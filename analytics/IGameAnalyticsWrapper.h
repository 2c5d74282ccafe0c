#pragma once
// The GameAnalytics service as the analytics package reaches it; implemented beside the
// game. Progression events carry a status, one progression text and an optional integer
// score; design events a name and an optional value. An absent score or value is sent as
// the event form without one, never as zero.
#include <cstdint>
#include <optional>
#include <string>

#include "analytics/GAProgression.h"

namespace Ombrevale::Analytics {

class IGameAnalyticsWrapper {
public:
    virtual ~IGameAnalyticsWrapper() = default;
    // Sets the user id on the SDK, then starts it.
    virtual void Initialize(const std::string& customUserId) = 0;
    virtual void SendProgressEvent(GAProgression status, const std::string& progress,
                                   std::optional<std::int32_t> score) = 0;
    // eventName may be absent (the caller gave none); the SDK decides what that means.
    virtual void SendDesignEvent(const std::optional<std::string>& eventName,
                                 std::optional<float> eventValue) = 0;
};

}  // namespace Ombrevale::Analytics
