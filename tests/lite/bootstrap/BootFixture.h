#pragma once
// A boot scene (build index 0) read from JSON with the splash player, the scene loader and
// the game initializer, a main scene (build index 1) with one marker object, a fresh data
// folder and the project context installed with GameInstaller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lite/bootstrap/SceneLoader.h"
#include "platform/assets/SceneReader.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/di/ProjectContext.h"
#include "tests/support/TempDir.h"

namespace boot_test {

inline const std::string videoFixtures = std::string(GROWER_FIXTURES_DIR) + "/platform/video/";
// One second long.
inline const std::string shortClip = videoFixtures + "RedThenBlue.mp4";
// Two seconds long.
inline const std::string splashClip = std::string(GROWER_ASSETS_DIR) + "/video/Splash.mp4";

struct LoadEvent {
    double time;  // game time since the loader's first frame
    float wait;
    std::shared_ptr<platform::AsyncOperation> operation;
};

class BootFixture : public ::testing::Test {
protected:
    static constexpr float frameTime = 0.02f;

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dataDir);
        engine.Scenes().SetSceneReader(
            [this](int index, platform::Scene& scene) {
                return platform::SceneReader::ReadText(index == 0 ? bootText : mainText,
                                                       index == 0 ? "Boot.json" : "Main.json", scene);
            },
            2);
        platform::ProjectContext::Current().Install({"GameInstaller"});
    }

    // The boot scene's text with these authored values ("" for no clip: no player).
    void AuthorBoot(const std::string& clip, int mode = 0, float forceTime = 3.0f) {
        const std::string player = clip.empty() ? "null" : R"({ "ref": 1 })";
        bootText = R"({ "context": { "installers": ["MainSceneInstaller"] }, "objects": [
            { "id": 1, "name": "Splash", "components": [ { "type": "VideoPlayer", "_clip": ")" +
                   clip + R"(" } ] },
            { "id": 2, "name": "SceneLoader", "components": [ { "type": "SceneLoader",
                "_splashScreenPlayer": )" +
                   player + R"(, "_loadSceneMode": )" + std::to_string(mode) +
                   R"(, "_sceneToLoad": 1, "_forceStartLoadingTime": )" + std::to_string(forceTime) +
                   R"(, "_sceneActivationWaitTimeAfterVideo": 1.0 } ] },
            { "id": 3, "name": "GameInitializer", "components": [ { "type": "GameInitializer" } ] } ] })";
    }

    // Loads the boot scene and subscribes a recorder to the loader before its first frame.
    void Boot(bool allowAtOnce = false) {
        engine.Scenes().LoadScene(0);
        engine.Tick(frameTime);
        platform::SceneObject* o = platform::SceneObject::Find("SceneLoader");
        ASSERT_NE(o, nullptr);
        loader = o->GetComponent<Ombrevale::Lite::Utils::SceneLoader>();
        ASSERT_NE(loader, nullptr);
        firstFrameTime = platform::Time::GameTimeAsDouble() + frameTime;
        loader->OnSceneLoadStarted().Subscribe(
            [this, allowAtOnce](const Ombrevale::Lite::Utils::SceneLoadStarted& e) {
                events.push_back({platform::Time::GameTimeAsDouble() - firstFrameTime,
                                  e.minimumWaitTimeToActivate, e.sceneLoader});
                if (allowAtOnce && e.sceneLoader) e.sceneLoader->allowSceneActivation = true;
            });
    }
    void RunFor(double seconds) {
        const int frames = static_cast<int>(seconds / frameTime + 0.5);
        for (int i = 0; i < frames; ++i) engine.Tick(frameTime);
    }
    platform::Scene* SceneAt(int buildIndex) { return engine.Scenes().GetSceneByBuildIndex(buildIndex); }

    // Before the engine: the folder is removed after everything that writes there.
    testsupport::TempDir _folder{"lite-boot"};
    std::string dataDir = _folder.String();
    platform::Engine engine;
    platform::LogCapture log;
    std::string bootText;
    std::string mainText = R"({ "objects": [ { "id": 1, "name": "MainMarker" } ] })";
    Ombrevale::Lite::Utils::SceneLoader* loader = nullptr;
    double firstFrameTime = 0.0;
    std::vector<LoadEvent> events;
};

}  // namespace boot_test
