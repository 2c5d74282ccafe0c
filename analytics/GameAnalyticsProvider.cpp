/*
 * Translates the manager's four event streams into GameAnalytics wrapper calls. The constructor
 * subscribes, so handlers can run as soon as the manager publishes; Initialize then either starts
 * the wrapper or disables the provider for good. Each handler checks _isDisabled, logs, and sends
 * one progression or design event.
 */
#include "analytics/GameAnalyticsProvider.h"

#include <cmath>
#include <limits>

#include "analytics/AnalyticsManager.h"
#include "platform/core/Log.h"

namespace Ombrevale::Analytics {

GameAnalyticsProvider::GameAnalyticsProvider(AnalyticsManager& analyticsManager,
                                             std::shared_ptr<IGameAnalyticsWrapper> gameAnalyticsWrapper,
                                             bool loggingEnabled)
    : _gameAnalyticsWrapper(std::move(gameAnalyticsWrapper)),
      _analyticsManager(analyticsManager),
      _loggingEnabled(loggingEnabled) {
    RegisterEvents();
}

// The subscriptions call into this object: they end with it.
GameAnalyticsProvider::~GameAnalyticsProvider() { UnregisterEvents(); }

// The callbacks capture this, so the subscriptions must not outlive the object. Each handle is
// kept in a member for UnregisterEvents to dispose of.
void GameAnalyticsProvider::RegisterEvents() {
    _gameStartedSubscription = _analyticsManager.GameStartedEvents().Subscribe(
        [this](const std::string& level) { OnGameStarted(level); });
    _gameFinishedSubscription = _analyticsManager.GameFinishedEvents().Subscribe(
        [this](const GameFinishedParameters& p) { OnGameFinished(p); });
    _customEventSubscription = _analyticsManager.CustomEvents().Subscribe(
        [this](const std::optional<std::string>& name) { OnCustomEvent(name); });
    _customValueEventSubscription = _analyticsManager.CustomValueEvents().Subscribe(
        [this](const CustomValueParameters& p) { OnCustomEvent(p); });
}

// May run twice on one object, first when consent is refused and again in the destructor, so
// disposing of a subscription a second time has to be harmless.
void GameAnalyticsProvider::UnregisterEvents() {
    _gameStartedSubscription.Dispose();
    _gameFinishedSubscription.Dispose();
    _customEventSubscription.Dispose();
    _customValueEventSubscription.Dispose();
}

void GameAnalyticsProvider::Initialize(bool consent, const std::string& customUserId) {
    if (consent) {
        _gameAnalyticsWrapper->Initialize(customUserId);
        if (_loggingEnabled) platform::Log::Info(std::string(_nameTag) + "GameAnalytics Initialized");
        return;
    }
    // The flag backs up the disposal below: a handler that is still called returns before logging
    // or sending. Nothing sets it back to false.
    _isDisabled = true;
    UnregisterEvents();
}

std::optional<std::int32_t> GameAnalyticsProvider::ToScore(float score) {
    // NaN compares false with both limits, so it would slip past the clamps and reach the integer
    // cast, where the result is undefined.
    if (std::isnan(score)) return std::nullopt;
    // Works in double because float cannot hold 2147483647 exactly and would round the upper limit
    // to 2147483648, one past the range.
    const double truncated = std::trunc(static_cast<double>(score));
    // The clamps also catch infinities. For example, 3e9 gives 2147483647 and negative infinity
    // gives -2147483648, while 12.9 passes both checks and becomes 12, and -3.7 becomes -3.
    if (truncated <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (truncated >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(truncated);
}

void GameAnalyticsProvider::LogSending(const std::string& what) const {
    if (_loggingEnabled) platform::Log::Info(std::string(_nameTag) + "Sending event " + what);
}

void GameAnalyticsProvider::OnGameStarted(const std::string& levelNumber) {
    if (_isDisabled) return;
    LogSending("GameStarted");
    _gameAnalyticsWrapper->SendProgressEvent(GAProgression::Start, levelNumber, std::nullopt);
}

void GameAnalyticsProvider::OnGameFinished(const GameFinishedParameters& parameters) {
    if (_isDisabled) return;
    LogSending("GameFinished");
    const GAProgression status = parameters.levelCompleted ? GAProgression::Complete : GAProgression::Fail;
    // A missing score and a NaN score both end up as std::nullopt, while a score of 0 is sent as
    // 0.
    const std::optional<std::int32_t> score = parameters.score ? ToScore(*parameters.score) : std::nullopt;
    _gameAnalyticsWrapper->SendProgressEvent(status, parameters.levelNumber, score);
}

void GameAnalyticsProvider::OnCustomEvent(const std::optional<std::string>& eventName) {
    if (_isDisabled) return;
    LogSending(eventName.value_or(""));
    // The name goes out as received, absent included; the empty text above is only for the log.
    _gameAnalyticsWrapper->SendDesignEvent(eventName, std::nullopt);
}

void GameAnalyticsProvider::OnCustomEvent(const CustomValueParameters& parameters) {
    if (_isDisabled) return;
    LogSending(parameters.eventName.value_or(""));
    // Unlike a game score, the value stays a float and is neither truncated nor clamped.
    _gameAnalyticsWrapper->SendDesignEvent(parameters.eventName, parameters.value);
}

}  // namespace Ombrevale::Analytics
