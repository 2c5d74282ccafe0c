#pragma once
// Reports the manager's events to GameAnalytics: game starts and ends become progression
// events (Start / Complete / Fail, the level text as progression, the score truncated
// toward zero to a 32-bit integer), custom events become design events.
//
// States: Listening (from construction: follows the manager's four streams), Reporting
// (initialised with consent: the SDK is started) and Disabled (initialised without
// consent: every subscription ended, nothing more is sent or logged, for good).
//
// Scores that are not numbers are sent as the event without a score; scores beyond the
// 32-bit range are clamped to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "analytics/IAnalyticsProvider.h"
#include "analytics/IGameAnalyticsWrapper.h"
#include "platform/rx/Disposable.h"

namespace Ombrevale::Analytics {

class AnalyticsManager;
struct GameFinishedParameters;
struct CustomValueParameters;

class GameAnalyticsProvider final : public IAnalyticsProvider {
public:
    GameAnalyticsProvider(AnalyticsManager& analyticsManager,
                          std::shared_ptr<IGameAnalyticsWrapper> gameAnalyticsWrapper, bool loggingEnabled);
    ~GameAnalyticsProvider() override;
    GameAnalyticsProvider(const GameAnalyticsProvider&) = delete;
    GameAnalyticsProvider& operator=(const GameAnalyticsProvider&) = delete;

    void Initialize(bool consent, const std::string& customUserId) override;
    bool IsDisabled() const { return _isDisabled; }

    // The score as sent: truncated toward zero, clamped to the 32-bit range; none for NaN.
    static std::optional<std::int32_t> ToScore(float score);

private:
    static constexpr const char* _nameTag = "OMBREVALE ANALYTICS | [GameAnalyticsProvider]: ";

    void RegisterEvents();
    void UnregisterEvents();
    void OnGameStarted(const std::string& levelNumber);
    void OnGameFinished(const GameFinishedParameters& parameters);
    void OnCustomEvent(const std::optional<std::string>& eventName);
    void OnCustomEvent(const CustomValueParameters& parameters);
    void LogSending(const std::string& what) const;

    const std::shared_ptr<IGameAnalyticsWrapper> _gameAnalyticsWrapper;
    AnalyticsManager& _analyticsManager;
    platform::rx::Disposable _gameStartedSubscription;
    platform::rx::Disposable _gameFinishedSubscription;
    platform::rx::Disposable _customEventSubscription;
    platform::rx::Disposable _customValueEventSubscription;
    bool _isDisabled = false;
    const bool _loggingEnabled;
};

}  // namespace Ombrevale::Analytics
