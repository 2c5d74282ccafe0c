#include "app/GameSession.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "app/ContentLocator.h"
#include "game/GameManager.h"
#include "game/LevelList.h"
#include "game/debug/SROptions.h"
#include "native/HapticManager.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/di/ProjectContext.h"
#include "platform/input/InputSystem.h"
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
        // Content paths are joined to the assets folder; a relative folder made absolute here
        // is joined once, whatever the reader.
        Application::SetAssetsPath(std::filesystem::absolute(options.assetsDir).lexically_normal().string());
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

int GameSession::ApplyLevelChoice() {
    if (_options.level.empty()) return 0;
    std::int64_t number = 0;
    if (_options.level == "horde") {
        const std::shared_ptr<LevelList> list = platform::DataAssets::Load<LevelList>(levelListPath);
        number = list ? list->FirstHordeLevel() : 0;
        if (number == 0)
            return AppOptions::BadArgument(
                std::string("--level horde: the level list ") + levelListPath + " names no horde level",
                std::cerr);
    } else {
        number = std::stoll(_options.level);  // checked by the parser: 1 .. 2^31-1
    }
    // The level played is (levels won) + 1; saved now so that a recording starts from it.
    platform::Prefs::SetInt(GameManager::LVL_KEY, static_cast<int>(number - 1));
    if (!platform::Prefs::Save()) {
        platform::Log::Error("--level: the level counter could not be saved");
        return 1;
    }
    platform::Log::Info("Starting at level " + std::to_string(number));
    return 0;
}

int GameSession::LoadContent() {
    platform::SceneManager& scenes = _engine->Scenes();
    const std::string settings = platform::Application::AssetsPath() + "/ProjectSettings.json";
    if (!platform::ProjectSettings::Load(settings)) return 1;  // logged by the loader
    if (const int code = ApplyLevelChoice(); code != 0) return code;
    if (const int count = scenes.SceneCountInBuildSettings(); _options.scene >= count) {
        return AppOptions::BadArgument("--scene: must be from 0 to " + std::to_string(count - 1) + ", not " +
                                           std::to_string(_options.scene),
                                       std::cerr);
    }
    // The project container must be filled before the first scene is injected.
    platform::ProjectContext::Current().Install(platform::ProjectSettings::Current().installers);
    _haptics = platform::ProjectContext::Current().Container().TryResolve<Ombrevale::Native::HapticManager>();
    ApplyToEngine();
    // The frame-rate text comes with the main scene, made anew at every load.
    scenes.sceneLoaded.Join([this](platform::Scene&, platform::LoadSceneMode) { _settings.ApplyShowFps(); });
    // The debug options come up once the first scene has loaded (its services exist then).
    SROptions::RunOnStartupAfterFirstScene(*_engine);
    scenes.LoadScene(_options.scene);
    return 0;
}

std::string GameSession::CheckDataFolder() {
    namespace fs = std::filesystem;
    const fs::path folder = platform::Application::PersistentDataPath();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot be made (" + ec.message() + ")";
    if (!fs::is_directory(folder, ec)) return "is not a folder";
    // Being there is not enough: a read-only folder would lose every save without a word.
    const fs::path probe = folder / ".grower-write-test";
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        if (!(out << "ok") || !out.flush()) {
            fs::remove(probe, ec);
            return "cannot be written";
        }
    }
    fs::remove(probe, ec);
    return {};
}

void GameSession::ApplyToEngine() {
    _settings.ApplyAudio(_engine->Service<platform::Audio>());
    if (_haptics) _settings.ApplyHaptics(*_haptics);
    _settings.ApplyMouse(_engine->Service<platform::InputSystem>());
    _settings.ApplyShowFps();
}

void GameSession::ApplySettings(const GameSettings& settings) {
    _settings = settings;
    _settings.Save();
    ApplyToEngine();
}

int GameSession::Start(bool windowed) {
    if (!ApplyOptions()) return 1;
    if (const std::string problem = CheckDataFolder(); !problem.empty()) {
        const std::string folder = platform::Application::PersistentDataPath();
        std::cerr << "grower: the data folder " << folder << ' ' << problem
                  << "; nothing could be saved. Choose another with --data-dir DIR.\n";
        return 1;
    }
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
    _settings = GameSettings::Load();
    return LoadContent();
}
