/*
 * Backs the debug panel's entries with static state: two weak service references, the current
 * options object and its registration id. OnStartup builds the object and hands the registry its
 * option list together with a shared pointer to it. The lambdas in that list look up a service
 * when they are invoked, so dependencies may arrive before or after registration. Shutdown clears
 * this shared state, after which the dependencies have to be supplied again.
 */
#include "game/debug/SROptions.h"

#include "lite/antipattern/ServiceLocator.h"
#include "lite/utils/BuildNumberContainer.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/debugpanel/OptionRegistry.h"

using Ombrevale::Analytics::AnalyticsManager;
using Ombrevale::Lite::Utils::ISaveSystem;
using platform::debugpanel::OptionInfo;
using platform::debugpanel::OptionRegistry;

// The parameter is released on return and a weak reference stays behind, so some other owner has
// to keep the manager alive for the analytics actions to find it.
void SROptions::AddAnalyticsDependencies(std::shared_ptr<AnalyticsManager> analyticsManager) {
    _analyticsManager = analyticsManager;
}

void SROptions::AddFrameworkLiteDependencies(std::shared_ptr<ISaveSystem> saveSystem) {
    _saveSystem = saveSystem;
}

void SROptions::OnStartup() {
    // An id of 0 means nothing is registered. Dropping the earlier container first keeps a
    // repeated start from listing the same options twice.
    if (_registration != 0) OptionRegistry::Instance().RemoveContainer(_registration);
    _current = std::make_shared<SROptions>();
    _registration = OptionRegistry::Instance().AddContainer("SROptions", _current->Options(), _current);
}

void SROptions::RunOnStartupAfterFirstScene(platform::Engine& engine) {
    auto& loaded = engine.Scenes().sceneLoaded;
    // The listener has to know its own token in order to leave, but Join returns that token after
    // the lambda has been built. A shared cell solves this: the lambda holds the cell, and the
    // next statement fills it in.
    auto token =
        std::make_shared<platform::Notification<platform::Scene&, platform::LoadSceneMode>::Token>(0);
    *token = loaded.Join([token, &loaded](platform::Scene&, platform::LoadSceneMode) {
        if (*token == 0) return;  // already run (leaving takes effect from the next raise)
        // Leaving and zeroing come before OnStartup, so a scene load raised from inside OnStartup
        // would find 0 and return instead of starting a second time.
        loaded.Leave(*token);
        *token = 0;
        OnStartup();
    });
}

void SROptions::Shutdown() {
    if (_registration != 0) OptionRegistry::Instance().RemoveContainer(_registration);
    // Back to 0, so that a second Shutdown or a later OnStartup does not remove an id that is
    // already gone.
    _registration = 0;
    _current.reset();
    _analyticsManager.reset();
    _saveSystem.reset();
}

std::vector<OptionInfo> SROptions::Options() {
    // The registry keeps this object alive for as long as these options are listed.
    SROptions* self = this;
    return {
        OptionInfo::Property("VersionNumber", FRAMEWORK_LITE_CATEGORY, 0,
                             [self] { return self->VersionNumber(); }),
        OptionInfo::Property("BuildNumber", FRAMEWORK_LITE_CATEGORY, 0,
                             [self] { return std::to_string(self->BuildNumber()); }),
        OptionInfo::Action("RemoveAllSavedData", FRAMEWORK_LITE_CATEGORY, 1,
                           [self] { self->RemoveAllSavedData(); }),
        OptionInfo::Action("SendGameStartEvent", ANALYTICS_CATEGORY, 2,
                           [self] { self->SendGameStartEvent(); }),
        OptionInfo::Action("SendGameCompletedEvent", ANALYTICS_CATEGORY, 2,
                           [self] { self->SendGameCompletedEvent(); }),
        OptionInfo::Action("SendGameFailedEvent", ANALYTICS_CATEGORY, 2,
                           [self] { self->SendGameFailedEvent(); }),
        OptionInfo::Action("SendCustomEvent", ANALYTICS_CATEGORY, 2, [self] { self->SendCustomEvent(); }),
        OptionInfo::Action("SendCustomEventWithValue", ANALYTICS_CATEGORY, 2,
                           [self] { self->SendCustomEventWithValue(); }),
    };
}

void SROptions::OnPropertyChanged(const std::string& propertyName) {
    // Both notifications carry the same name; the second wraps it in an args struct, which is
    // built just when someone listens.
    if (PropertyChanged.HasListeners()) PropertyChanged.Raise(this, propertyName);
    if (InterfacePropertyChangedEventHandler.HasListeners())
        InterfacePropertyChangedEventHandler.Raise(this, PropertyChangedEventArgs{propertyName});
}

std::string SROptions::VersionNumber() const { return platform::Application::Version(); }

std::int32_t SROptions::BuildNumber() const {
    return Ombrevale::Lite::Utils::BuildNumberContainer::Instance()->BuildNumber();
}

void SROptions::RemoveAllSavedData() {
    // The local strong reference keeps the store alive until the removal below has finished, even
    // if its owner lets go meanwhile.
    std::shared_ptr<ISaveSystem> saveSystem = _saveSystem.lock();
    if (!saveSystem) {
        Ombrevale::Lite::AntiPattern::ServiceLocator::Instance().TryGetService(saveSystem);
        // Stored before the null check on purpose: a found store is remembered for later calls,
        // while a null leaves the reference empty and the next call asks the locator again.
        _saveSystem = saveSystem;
        if (!saveSystem) {
            platform::Log::Warning("Save system not found");
            return;
        }
    }
    saveSystem->RemoveAllData();
}

// Returns a strong reference, which the callers hold in their if statement, so the manager cannot
// be destroyed halfway through sending an event.
std::shared_ptr<AnalyticsManager> SROptions::Manager() {
    std::shared_ptr<AnalyticsManager> manager = _analyticsManager.lock();
    if (!manager) platform::Log::Warning("Analytics manager not found");
    return manager;
}

void SROptions::SendGameStartEvent() {
    if (auto manager = Manager()) manager->OnGameStarted("0");
}

void SROptions::SendGameCompletedEvent() {
    if (auto manager = Manager()) manager->OnGameCompleted(100.0f, "0");
}

void SROptions::SendGameFailedEvent() {
    if (auto manager = Manager()) manager->OnGameFailed("0");
}

void SROptions::SendCustomEvent() {
    if (auto manager = Manager()) manager->OnCustomEvent("Analytics:TestEvent");
}

void SROptions::SendCustomEventWithValue() {
    if (auto manager = Manager()) manager->OnCustomEvent("Analytics:TestEvent:Value", 300.0f);
}
