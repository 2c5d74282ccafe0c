#pragma once
// The options testers see in the options panel: the version and build number, clearing the
// save store, and test events through the analytics manager.
//
// One SROptions exists per run: OnStartup (run once the first scene has finished loading;
// RunOnStartupAfterFirstScene arranges that) makes it and registers its options with the
// panel's registry. Its dependencies are static and supplied from outside:
// AddAnalyticsDependencies and AddFrameworkLiteDependencies (SROptionsDependencies in the
// boot scene does both). SROptions does not own them; one that has been destroyed counts as
// absent.
//
//   "Framework Lite Utils" (0) VersionNumber, BuildNumber; (1) RemoveAllSavedData
//   "Analytics Utils"      (2) SendGameStartEvent, SendGameCompletedEvent, SendGameFailedEvent,
//                              SendCustomEvent, SendCustomEventWithValue
//
// RemoveAllSavedData without a store asks ServiceLocator for an ISaveSystem once per call
// until one is found, and keeps it; without one it logs "Save system not found". An
// analytics action without a manager logs "Analytics manager not found" and sends nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "lite/utils/ISaveSystem.h"
#include "platform/core/Notification.h"
#include "platform/debugpanel/OptionInfo.h"

namespace platform {
class Engine;
}

// What the standard property-changed notification carries.
struct PropertyChangedEventArgs {
    std::string PropertyName;
};

class SROptions {
public:
    static constexpr const char* FRAMEWORK_LITE_CATEGORY = "Framework Lite Utils";
    static constexpr const char* ANALYTICS_CATEGORY = "Analytics Utils";

    static void AddAnalyticsDependencies(
        std::shared_ptr<Ombrevale::Analytics::AnalyticsManager> analyticsManager);
    static void AddFrameworkLiteDependencies(std::shared_ptr<Ombrevale::Lite::Utils::ISaveSystem> saveSystem);

    // The one options object of the run, or nullptr before OnStartup.
    static SROptions* Current() { return _current.get(); }

    // Makes the options object and registers it with the panel (replacing an earlier one).
    static void OnStartup();
    // Joins the engine's scene-loaded notification so that OnStartup runs once, after the
    // first scene has finished loading.
    static void RunOnStartupAfterFirstScene(platform::Engine& engine);
    // Unregisters the options and forgets the object and both dependencies (shutdown, tests).
    static void Shutdown();

    // The options as the panel lists them.
    std::vector<platform::debugpanel::OptionInfo> Options();

    // Raises PropertyChanged, then InterfacePropertyChangedEventHandler.
    void OnPropertyChanged(const std::string& propertyName);
    platform::Notification<SROptions*, const std::string&> PropertyChanged;
    platform::Notification<SROptions*, const PropertyChangedEventArgs&> InterfacePropertyChangedEventHandler;

    std::string VersionNumber() const;
    std::int32_t BuildNumber() const;
    void RemoveAllSavedData();
    void SendGameStartEvent();
    void SendGameCompletedEvent();
    void SendGameFailedEvent();
    void SendCustomEvent();
    void SendCustomEventWithValue();

private:
    // The manager, or nullptr after logging that it is missing.
    static std::shared_ptr<Ombrevale::Analytics::AnalyticsManager> Manager();

    static inline std::weak_ptr<Ombrevale::Analytics::AnalyticsManager> _analyticsManager;
    static inline std::weak_ptr<Ombrevale::Lite::Utils::ISaveSystem> _saveSystem;
    static inline std::shared_ptr<SROptions> _current;
    static inline std::uint64_t _registration = 0;
};
