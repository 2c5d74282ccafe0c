#include "app/HeadlessRunner.h"

#include <atomic>
#include <csignal>
#include <random>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

// Set by the build when the asset module exists.
#if GROWER_HAS_ASSETS
#include "platform/assets/ProjectSettings.h"
#endif

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) { stopRequested = true; }

}  // namespace

void HeadlessRunner::ApplyOptions() {
    using platform::Application;
    if (!_options.logFile.empty()) platform::Log::SetFile(_options.logFile);
    if (!_options.dataDir.empty()) Application::SetPersistentDataPath(_options.dataDir);
    if (!_options.deviceId.empty()) Application::SetDeviceUniqueIdentifier(_options.deviceId);
    if (!_options.assetsDir.empty()) Application::SetAssetsPath(_options.assetsDir);
}

bool HeadlessRunner::LoadContent(int& exitCode) {
    platform::SceneManager& scenes = platform::Engine::Current().Scenes();
#if GROWER_HAS_ASSETS
    const std::string settings = platform::Application::AssetsPath() + "/ProjectSettings.json";
    if (!platform::ProjectSettings::Load(settings)) {  // logs what went wrong
        exitCode = 1;
        return false;
    }
#else
    platform::Log::Warning("This build has no content loader; running an empty world");
    return true;
#endif
    if (_options.scene >= scenes.sceneCountInBuildSettings()) {
        platform::Log::Error("--scene " + std::to_string(_options.scene) + ": the build list has " +
                             std::to_string(scenes.sceneCountInBuildSettings()) + " scene(s)");
        exitCode = 2;
        return false;
    }
    scenes.LoadScene(_options.scene);
    return true;
}

int HeadlessRunner::Run() {
    ApplyOptions();
    platform::Engine engine;

    const std::uint64_t seed = _options.seed ? *_options.seed : std::random_device{}();
    platform::Random::InitState(seed);
    platform::Log::Info("grower " + platform::Application::Version() + ", random seed " + std::to_string(seed) +
                        ", data folder " + platform::Application::PersistentDataPath());

    int exitCode = 0;
    if (!LoadContent(exitCode)) return exitCode;

    stopRequested = false;
    auto previousInt = std::signal(SIGINT, OnStopSignal);
    auto previousTerm = std::signal(SIGTERM, OnStopSignal);
    std::int64_t frames = 0;
    while (_options.frames == 0 || frames < _options.frames) {
        engine.Tick(_options.frameTime);
        ++frames;
        if (platform::Application::QuitRequested() || stopRequested) break;
    }
    engine.Quit();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    platform::Log::Info("Ran " + std::to_string(frames) + " frames, " + std::to_string(platform::Time::time()) +
                        " s of game time");
    return 0;
}
