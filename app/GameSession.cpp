#include "app/GameSession.h"

#include <random>
#include <string>

#include "app/ContentLocator.h"
#include "game/debug/SROptions.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/di/ProjectContext.h"
#include "platform/java/desktop/DesktopJavaClasses.h"
#include "platform/sdk/GameAnalytics.h"

bool GameSession::ApplyOptions() {
    using platform::Application;
    if (!_options.logFile.empty()) platform::Log::SetFile(_options.logFile);
    // The engine knows no game: this is where grower names its data folder and content.
    Application::SetApplicationName(applicationName);
    if (!_options.dataDir.empty()) Application::SetPersistentDataPath(_options.dataDir);
    if (!_options.deviceId.empty()) Application::SetDeviceUniqueIdentifier(_options.deviceId);
    if (!_options.collectorUrl.empty())
        platform::sdk::GameAnalytics::SetCollectorUrlOverride(_options.collectorUrl);
    return LocateContent(_options);
}

bool GameSession::LocateContent(const AppOptions& options) {
    using platform::Application;
    if (!options.assetsDir.empty()) {
        Application::SetAssetsPath(options.assetsDir);
        return true;
    }
    const std::string exe = ContentLocator::ExecutablePath();
    const auto content = ContentLocator::ForThisBuild().Find(exe);
    if (!content) {
        platform::Log::Error(ContentLocator::Error(exe));
        return false;
    }
    Application::SetAssetsPath(*content);
    return true;
}

int GameSession::LoadContent() {
    platform::SceneManager& scenes = _engine->Scenes();
    const std::string settings = platform::Application::AssetsPath() + "/ProjectSettings.json";
    if (!platform::ProjectSettings::Load(settings)) return 1;  // logged by the loader
    if (_options.scene >= scenes.sceneCountInBuildSettings()) {
        platform::Log::Error("--scene " + std::to_string(_options.scene) + ": the build list has " +
                             std::to_string(scenes.sceneCountInBuildSettings()) + " scene(s)");
        return 2;
    }
    // The project container must be filled before the first scene is injected.
    platform::ProjectContext::Current().Install(platform::ProjectSettings::Current().installers);
    // The debug options come up once the first scene has loaded (its services exist then).
    SROptions::RunOnStartupAfterFirstScene(*_engine);
    scenes.LoadScene(_options.scene);
    return 0;
}

int GameSession::Start(bool windowed) {
    if (!ApplyOptions()) return 1;
    _engine = std::make_unique<platform::Engine>();

    const std::uint64_t seed = _options.seed ? *_options.seed : std::random_device{}();
    _seed = seed;
    platform::Random::InitState(seed);
    platform::Log::Info("grower " + platform::Application::Version() + ", random seed " +
                        std::to_string(seed) + ", data folder " +
                        platform::Application::PersistentDataPath());
    // Headless runs never touch SDL: haptics then report themselves unsupported, and sound
    // is only recorded.
    platform::java::RegisterDesktopJavaClasses(windowed);
    platform::Audio::SetOutput(windowed ? platform::Audio::Output::Device
                                        : platform::Audio::Output::Recorder);
    return LoadContent();
}
