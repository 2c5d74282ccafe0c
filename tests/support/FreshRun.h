#pragma once
// For tests and benchmarks that play the shipped game more than once in one process: what a new
// process would start from, and the main scene loaded as the game loads it.
//
//   testsupport::ForgetEarlierRuns();          // before the engine of the next run is made
//   platform::Engine engine;
//   testsupport::LoadMainScene(engine);
//
// The caller links the libraries named here: platform_assets, platform_di, analytics and
// lite_utils.
#include <algorithm>

#include "analytics/AnalyticsSettings.h"
#include "lite/utils/BuildNumberContainer.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/di/ProjectContext.h"

namespace testsupport {

// Drops what an earlier run loaded and set: the content caches, the settings read from the
// content (analytics settings, build number), the preferences (read again from the data folder
// now set) and a quit request.
inline void ForgetEarlierRuns() {
    platform::Resources::ClearCache();
    platform::DataAssets::ClearCache();
    platform::Templates::ClearCache();
    Ombrevale::Analytics::AnalyticsSettings::ResetInstance();
    Ombrevale::Lite::Utils::BuildNumberContainer::ResetInstance();
    platform::Prefs::Reload();
    platform::Application::ResetQuit();
}

// Loads the project settings, installs their installers and loads scenes/Main.json by its build
// index; false when the settings could not be read.
inline bool LoadMainScene(platform::Engine& engine) {
    const bool loaded = platform::ProjectSettings::Load("ProjectSettings.json");
    platform::ProjectContext::Current().Install(platform::ProjectSettings::Current().installers);
    const auto& scenes = platform::ProjectSettings::Current().scenes;
    const int main =
        static_cast<int>(std::find(scenes.begin(), scenes.end(), "scenes/Main.json") - scenes.begin());
    engine.Scenes().LoadScene(main);
    return loaded;
}

}  // namespace testsupport
