#pragma once
// The GameAnalytics SDK's scene component: the object that drives the SDK while the game
// runs. Its object stays across scene loads (kept from creation on), as the SDK must live for
// the whole run. While live it retries, once a second of real time, storing events the
// outbox could not take yet (nothing to do, and nothing allocated, when all are stored). At
// application quit it ends the SDK's session (GameAnalytics::EndSession: the session end is
// stored and the uploader gets its short flush).
#include "platform/core/Component.h"

namespace platform::sdk {

class GameAnalyticsComponent final : public Component {
public:
    // The first one on an active object of the loaded scenes (enabled or not); nullptr when none.
    static GameAnalyticsComponent* FindActive();

    void OnCreate() override;
    void OnFrame() override;
    void OnApplicationQuit() override;

private:
    double _nextRetry = 0.0;
};

}  // namespace platform::sdk
