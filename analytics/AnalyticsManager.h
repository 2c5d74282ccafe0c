#pragma once
// The game's single entry for analytics events.
//
// The manager owns the service providers (Facebook, Tenjin, AppsFlyer, and GameAnalytics
// last when the settings hold its Android keys), initialises them once, and publishes
// every accepted event on one of four streams that the reporting providers follow. It
// talks to no service itself.
//
// The gate: an event is published at once only when the providers are initialised and
// consent is given; otherwise it waits in a first-in-first-out queue that belongs to the
// type (one queue for the whole application, shared by every manager) and, with logging
// on, "OMBREVALE ANALYTICS: Providers not initialized. Queuing event <name>" is logged.
// Initialize opens the gate whatever the consent flag says (the flag acts on the
// providers) and drains the queue; GiveConsent drains it too. Nothing is ever dropped by
// the manager. Each queued event publishes on the manager that reported it; if that
// manager no longer exists when the queue drains, the event has no one to reach and is
// skipped.
//
// A level text given as std::nullopt (no text) is published as "game"; an empty text stays
// empty. Event names are published as given, absent included.
//
// Built by the container as a single instance (constructor injection); a missing settings
// object or wrapper raises std::invalid_argument("AnalyticsManager needs its settings and
// the four service wrappers"). Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsSettings.h"
#include "analytics/IAnalyticsProvider.h"
#include "analytics/IAppsflyerWrapper.h"
#include "analytics/IFacebookWrapper.h"
#include "analytics/IGameAnalyticsWrapper.h"
#include "analytics/ITenjinWrapper.h"
#include "platform/di/DiContainer.h"
#include "platform/rx/Stream.h"
#include "platform/rx/Subject.h"

namespace Ombrevale::Analytics {

// One finished game: completed (true) or failed (false), with the score when one was given.
struct GameFinishedParameters {
    std::string levelNumber;
    bool levelCompleted = false;
    std::optional<float> score;
};

// One custom event with a value.
struct CustomValueParameters {
    std::optional<std::string> eventName;
    float value = 0.0f;
};

class AnalyticsManager {
public:
    using Inject = platform::Deps<AnalyticsSettings, IGameAnalyticsWrapper, IFacebookWrapper, ITenjinWrapper,
                                  IAppsflyerWrapper>;

    // The deferred publication of one event.
    class QueuedEventWrapper {
    public:
        explicit QueuedEventWrapper(std::function<void()> action) : _action(std::move(action)) {}
        void Send() const { _action(); }

    private:
        std::function<void()> _action;
    };

    AnalyticsManager(std::shared_ptr<AnalyticsSettings> analyticsSettings,
                     std::shared_ptr<IGameAnalyticsWrapper> gameAnalyticsWrapper,
                     std::shared_ptr<IFacebookWrapper> facebookWrapper,
                     std::shared_ptr<ITenjinWrapper> tenjinWrapper,
                     std::shared_ptr<IAppsflyerWrapper> appsflyerWrapper);
    ~AnalyticsManager();
    AnalyticsManager(const AnalyticsManager&) = delete;
    AnalyticsManager& operator=(const AnalyticsManager&) = delete;

    // Initialises every provider in list order, once; later calls do nothing. Then logs
    // "OMBREVALE ANALYTICS: Tracking pending events: <count>" and calls GiveConsent.
    void Initialize(bool consentGiven, const std::string& customUserId);
    // Opens the gate and publishes every queued event, oldest first.
    void GiveConsent();
    // Closes the gate: later events are queued again. The queue is left as it is.
    void WithdrawConsent();

    void OnGameStarted(const std::optional<std::string>& levelNumber);
    void OnGameCompleted(const std::optional<std::string>& levelNumber);
    void OnGameCompleted(float score, const std::optional<std::string>& levelNumber);
    void OnGameFailed(const std::optional<std::string>& levelNumber);
    void OnGameFailed(float score, const std::optional<std::string>& levelNumber);
    void OnCustomEvent(const std::optional<std::string>& eventName);
    void OnCustomEvent(const std::optional<std::string>& eventName, float eventValue);

    // The streams the reporting providers follow (subscription order = delivery order).
    platform::rx::Stream<std::string> GameStartedEvents() const;
    platform::rx::Stream<GameFinishedParameters> GameFinishedEvents() const;
    platform::rx::Stream<CustomValueParameters> CustomValueEvents() const;
    platform::rx::Stream<std::optional<std::string>> CustomEvents() const;

    // The providers in the order they are initialised.
    const std::vector<std::unique_ptr<IAnalyticsProvider>>& Providers() const { return _analyticsProviders; }
    bool ProvidersInitialized() const { return _providersInitialized; }
    bool Consent() const { return _consent; }
    // Events waiting in the application-wide queue.
    static std::size_t QueuedEventCount() { return QueuedEvents().size(); }

private:
    static constexpr const char* _noGameLevel = "game";

    // Owned apart from the manager so that a queued event can tell whether they still exist.
    struct Subjects {
        platform::rx::Subject<std::string> gameStarted;
        platform::rx::Subject<GameFinishedParameters> gameFinished;
        platform::rx::Subject<CustomValueParameters> customValue;
        platform::rx::Subject<std::optional<std::string>> custom;
    };

    static std::deque<QueuedEventWrapper>& QueuedEvents();
    static std::string LevelText(const std::optional<std::string>& levelNumber);
    // Publishes at once when the gate is open, else queues with the message for `eventLabel`.
    void Report(std::function<void(Subjects&)> publish, const std::string& eventLabel);
    void ReportGameFinished(const std::optional<std::string>& levelNumber, bool completed,
                            std::optional<float> score);

    std::shared_ptr<Subjects> _subjects;
    std::vector<std::unique_ptr<IAnalyticsProvider>> _analyticsProviders;
    bool _loggingEnabled = false;
    bool _providersInitialized = false;
    bool _consent = false;
};

}  // namespace Ombrevale::Analytics
