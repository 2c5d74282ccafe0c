#include "app/GameSession.h"

#include <filesystem>
#include <random>
#include <string>

#include "game/debug/SROptions.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/di/ProjectContext.h"
#include "platform/java/desktop/DesktopJavaClasses.h"

void GameSession::ApplyOptions() {
    using platform::Application;
    if (!_options.logFile.empty()) platform::Log::SetFile(_options.logFile);
    if (!_options.dataDir.empty()) Application::SetPersistentDataPath(_options.dataDir);
    if (!_options.deviceId.empty()) Application::SetDeviceUniqueIdentifier(_options.deviceId);
    // Content paths are joined to the assets folder; a relative folder made absolute here is
    // joined once, whatever the reader.
    if (!_options.assetsDir.empty())
        Application::SetAssetsPath(std::filesystem::absolute(_options.assetsDir).lexically_normal().string());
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
    ApplyOptions();
    _engine = std::make_unique<platform::Engine>();

    const std::uint64_t seed = _options.seed ? *_options.seed : std::random_device{}();
    platform::Random::InitState(seed);
    platform::Log::Info("grower " + platform::Application::Version() + ", random seed " +
                        std::to_string(seed) + ", data folder " +
                        platform::Application::PersistentDataPath());
    // Headless runs never touch SDL: haptics then report themselves unsupported.
    platform::java::RegisterDesktopJavaClasses(windowed);
    return LoadContent();
}
