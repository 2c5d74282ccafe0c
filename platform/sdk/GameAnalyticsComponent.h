#pragma once
// The GameAnalytics SDK's scene component: the object that drives the SDK while the game
// runs. While live it retries, once a second of real time, storing events the outbox could
// not take yet (nothing to do, and nothing allocated, when all are stored).
#include "platform/core/Component.h"

namespace platform::sdk {

class GameAnalyticsComponent final : public Component {
public:
    // The first one on an active object of the loaded scenes (enabled or not); nullptr when none.
    static GameAnalyticsComponent* FindActive();

    void OnFrame() override;

private:
    double _nextRetry = 0.0;
};

}  // namespace platform::sdk
