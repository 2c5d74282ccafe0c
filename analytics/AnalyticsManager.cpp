/*
 * Gates analytics events and fans them out to the providers. The constructor builds the provider
 * list, and the public On... methods turn their arguments into a callback that Report either runs
 * at once or puts in the static queue. Both flags, _providersInitialized and _consent, must be
 * true for the direct path. Initialize sets the first and then relies on GiveConsent to set the
 * second and empty the queue. Callbacks publish on _subjects, which GameAnalyticsProvider
 * subscribes to while it is being constructed.
 */
#include "analytics/AnalyticsManager.h"

#include <stdexcept>

#include "analytics/AppsflyerProvider.h"
#include "analytics/FacebookProvider.h"
#include "analytics/GameAnalyticsProvider.h"
#include "analytics/TenjinProvider.h"
#include "platform/core/Log.h"

namespace Ombrevale::Analytics {

namespace {
constexpr const char* queuingPrefix = "OMBREVALE ANALYTICS: Providers not initialized. Queuing event ";
}

AnalyticsManager::AnalyticsManager(std::shared_ptr<AnalyticsSettings> analyticsSettings,
                                   std::shared_ptr<IGameAnalyticsWrapper> gameAnalyticsWrapper,
                                   std::shared_ptr<IFacebookWrapper> facebookWrapper,
                                   std::shared_ptr<ITenjinWrapper> tenjinWrapper,
                                   std::shared_ptr<IAppsflyerWrapper> appsflyerWrapper)
    : _subjects(std::make_shared<Subjects>()) {
    // Checked before any argument is moved from. All four wrappers are required, even when the
    // keys below keep GameAnalytics out of the list.
    if (!analyticsSettings || !gameAnalyticsWrapper || !facebookWrapper || !tenjinWrapper ||
        !appsflyerWrapper)
        throw std::invalid_argument("AnalyticsManager needs its settings and the four service wrappers");
    // Read once and copied into each provider, so a later SetLoggingEnabled on the settings does
    // not reach this manager or its providers.
    _loggingEnabled = analyticsSettings->LoggingEnabled();
    _analyticsProviders.push_back(
        std::make_unique<FacebookProvider>(std::move(facebookWrapper), _loggingEnabled));
    _analyticsProviders.push_back(
        std::make_unique<TenjinProvider>(std::move(tenjinWrapper), _loggingEnabled));
    _analyticsProviders.push_back(
        std::make_unique<AppsflyerProvider>(std::move(appsflyerWrapper), _loggingEnabled));

    const auto gameKey = analyticsSettings->GetGameKey(platform::RuntimePlatform::Android);
    const auto secretKey = analyticsSettings->GetSecretKey(platform::RuntimePlatform::Android);
    // Both keys must be present and non-empty. A key stored as "ignore" arrives here as empty
    // text, so it ends the constructor just as null does, leaving three providers.
    if (!gameKey || gameKey->empty() || !secretKey || secretKey->empty()) return;
    // The provider subscribes to this manager's streams inside its own constructor, so _subjects
    // must already exist; the initializer list sees to that. Subscribing this early also means it
    // is listening before Initialize drains the queue.
    _analyticsProviders.push_back(
        std::make_unique<GameAnalyticsProvider>(*this, std::move(gameAnalyticsWrapper), _loggingEnabled));
}

// Members are destroyed in reverse order of declaration, so the providers end their subscriptions
// while this manager still holds _subjects. Keep _subjects declared before _analyticsProviders.
AnalyticsManager::~AnalyticsManager() = default;

// Returns a reference to one function-local static, created on first use. It outlives any single
// manager, so events left by a destroyed one remain until some manager drains them.
std::deque<AnalyticsManager::QueuedEventWrapper>& AnalyticsManager::QueuedEvents() {
    static std::deque<QueuedEventWrapper> queue;
    return queue;
}

void AnalyticsManager::Initialize(bool consentGiven, const std::string& customUserId) {
    if (_providersInitialized) return;
    for (const auto& provider : _analyticsProviders) provider->Initialize(consentGiven, customUserId);
    // Set only after the whole loop: an event reported while providers are starting is still
    // queued, and if a provider throws, the flag stays false and a later call runs the list again.
    _providersInitialized = true;
    // The count has to be read before GiveConsent, which empties the queue.
    if (_loggingEnabled)
        platform::Log::Info("OMBREVALE ANALYTICS: Tracking pending events: " +
                            std::to_string(QueuedEvents().size()));
    GiveConsent();
}

// Runs until the queue is empty, so entries added during the loop are sent too. When the providers
// are already initialised, an event reported from inside Send bypasses the queue and goes out
// ahead of the older entries still waiting.
void AnalyticsManager::GiveConsent() {
    _consent = true;
    auto& queue = QueuedEvents();
    while (!queue.empty()) {
        // Taken out before it runs: a subscriber may report (and so queue) further events.
        QueuedEventWrapper next = std::move(queue.front());
        queue.pop_front();
        next.Send();
    }
}

// Leaves _providersInitialized set, so GiveConsent alone reopens the gate; another Initialize
// returns early and would not.
void AnalyticsManager::WithdrawConsent() { _consent = false; }

std::string AnalyticsManager::LevelText(const std::optional<std::string>& levelNumber) {
    return levelNumber ? *levelNumber : std::string(_noGameLevel);
}

void AnalyticsManager::Report(std::function<void(Subjects&)> publish, const std::string& eventLabel) {
    // The queue can outlive this manager, so the callback holds a weak reference instead of the
    // manager's address. A strong one would keep the subjects alive for as long as the event
    // waited.
    std::weak_ptr<Subjects> target = _subjects;
    QueuedEventWrapper wrapper([target, publish = std::move(publish)] {
        if (auto subjects = target.lock()) publish(*subjects);
    });
    if (_providersInitialized && _consent) {
        wrapper.Send();
        return;
    }
    // Reached when either flag is false, so missing consent alone also queues the event and logs
    // the message.
    QueuedEvents().push_back(std::move(wrapper));
    if (_loggingEnabled) platform::Log::Info(queuingPrefix + eventLabel);
}

void AnalyticsManager::OnGameStarted(const std::optional<std::string>& levelNumber) {
    // The level text is settled and captured by value here, because the callback may run long
    // after the caller's argument is gone.
    Report([level = LevelText(levelNumber)](Subjects& s) { s.gameStarted.OnNext(level); }, "GameStarted");
}

// The four completed and failed overloads meet here. OnGameFailed(12.5f, std::nullopt), for
// example, publishes {"game", false, 12.5}.
void AnalyticsManager::ReportGameFinished(const std::optional<std::string>& levelNumber, bool completed,
                                          std::optional<float> score) {
    GameFinishedParameters parameters{LevelText(levelNumber), completed, score};
    Report([parameters = std::move(parameters)](Subjects& s) { s.gameFinished.OnNext(parameters); },
           "GameFinished");
}

void AnalyticsManager::OnGameCompleted(const std::optional<std::string>& levelNumber) {
    // No score is passed as std::nullopt rather than 0, so subscribers can tell it from a real
    // score of zero.
    ReportGameFinished(levelNumber, true, std::nullopt);
}
void AnalyticsManager::OnGameCompleted(float score, const std::optional<std::string>& levelNumber) {
    ReportGameFinished(levelNumber, true, score);
}
void AnalyticsManager::OnGameFailed(const std::optional<std::string>& levelNumber) {
    ReportGameFinished(levelNumber, false, std::nullopt);
}
void AnalyticsManager::OnGameFailed(float score, const std::optional<std::string>& levelNumber) {
    ReportGameFinished(levelNumber, false, score);
}

void AnalyticsManager::OnCustomEvent(const std::optional<std::string>& eventName) {
    // The empty fallback is for the log label only; subscribers still receive the absent name.
    Report([eventName](Subjects& s) { s.custom.OnNext(eventName); }, eventName.value_or(""));
}

// Publishes on customValue alone, not on custom as well, so a subscriber that wants every custom
// event must follow both streams.
void AnalyticsManager::OnCustomEvent(const std::optional<std::string>& eventName, float eventValue) {
    CustomValueParameters parameters{eventName, eventValue};
    Report([parameters = std::move(parameters)](Subjects& s) { s.customValue.OnNext(parameters); },
           eventName.value_or(""));
}

platform::rx::Stream<std::string> AnalyticsManager::GameStartedEvents() const {
    return _subjects->gameStarted.AsObservable();
}
platform::rx::Stream<GameFinishedParameters> AnalyticsManager::GameFinishedEvents() const {
    return _subjects->gameFinished.AsObservable();
}
platform::rx::Stream<CustomValueParameters> AnalyticsManager::CustomValueEvents() const {
    return _subjects->customValue.AsObservable();
}
platform::rx::Stream<std::optional<std::string>> AnalyticsManager::CustomEvents() const {
    return _subjects->custom.AsObservable();
}

}  // namespace Ombrevale::Analytics
