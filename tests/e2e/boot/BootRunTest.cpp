// Runs the shipped boot scene headless, as `grower` does: project settings, project context,
// scene 0, fixed frame time. Checks the files the boot leaves and the analytics outbox.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "analytics/AnalyticsManager.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/assets/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/di/ProjectContext.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/Outbox.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/TempDir.h"

namespace {

const char* const deviceId = "e2e-device-0001";
// SHA-256 of the device id above, computed with another implementation.
const char* const deviceDigest = "73218d1065e38d1646eae0dff9cf8051e55d1f7b25375bf2e792e9038fb4f5b2";
const char* const firstLaunchLine =
    "OMBREVALE LITE: Save data valid: true - no hashing in use or save file is null";
constexpr float frameTime = 1.0f / 60.0f;

struct Launch {
    double activationTime = -1.0;  // game time at which the main scene activated
    int validityLinesAtActivation = -1;
    bool splashOnScreen = false;
};

class BootRun : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dataDir);
        platform::Application::SetDeviceUniqueIdentifier(deviceId);
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
        platform::Resources::ClearCache();
        Ombrevale::Analytics::AnalyticsSettings::ResetInstance();
    }

    // One launch: boots and runs until the main scene has been active for `after` seconds.
    // `beforeBoot` runs with the project context installed, before the boot scene loads.
    Launch Run(double after, const std::function<void(platform::DiContainer&)>& beforeBoot = {}) {
        Launch launch;
        platform::Engine engine;
        EXPECT_TRUE(platform::ProjectSettings::Load("ProjectSettings.json"));
        auto& project = platform::ProjectContext::Current();
        project.Install(platform::ProjectSettings::Current().installers);
        if (beforeBoot) beforeBoot(project.Container());
        engine.Scenes().sceneLoaded.Join([&](platform::Scene& scene, platform::LoadSceneMode) {
            if (scene.buildIndex == 1 && launch.activationTime < 0) {
                launch.activationTime = platform::Time::GameTimeAsDouble();
                launch.validityLinesAtActivation = log.CountPrefix("OMBREVALE LITE: Save data valid: ");
            }
        });
        engine.Scenes().LoadScene(0);
        for (int frame = 0; frame < 60 * 20; ++frame) {
            engine.Tick(frameTime);
            if (platform::VideoPlayer::FullScreen() != nullptr) launch.splashOnScreen = true;
            if (launch.activationTime >= 0 &&
                platform::Time::GameTimeAsDouble() >= launch.activationTime + after)
                break;
        }
        engine.Quit();
        return launch;
    }

    nlohmann::json ReadJson(const std::string& name) const {
        std::ifstream in(dataDir + "/" + name);
        return nlohmann::json::parse(in);
    }
    std::vector<platform::sdk::OutboxEvent> GameAnalyticsEvents() const {
        platform::sdk::GameAnalytics::Flush();  // the SDK's writer thread has stored what it got
        platform::sdk::Outbox outbox(platform::sdk::Outbox::DefaultPath());
        std::vector<platform::sdk::OutboxEvent> out;
        // The game's own events; the session framing ("user", "session_end") is the SDK's.
        for (auto& e : outbox.ReadAll())
            if (e.service == "gameanalytics" && e.category != "user" && e.category != "session_end")
                out.push_back(std::move(e));
        return out;
    }

    testsupport::TempDir _folder{"e2e-boot"};
    std::string dataDir = _folder.String();
    platform::LogCapture log;
};

}  // namespace

TEST_F(BootRun, FromAnEmptyDataFolderTheBootReachesTheMainSceneWithSaveDataAndAnalytics) {
    const Launch first = Run(0.5, [](platform::DiContainer& project) {
        // Reported before the bootstrap: they wait for it, then go out in order.
        auto manager = project.Resolve<Ombrevale::Analytics::AnalyticsManager>();
        manager->OnGameStarted(std::string("1"));
        manager->OnGameCompleted(std::string("1"));
        manager->OnGameStarted(std::string("2"));
    });

    // The splash (two seconds) ends, then the one-second wait: the main scene activates
    // three seconds after the boot scene's first frame, not before.
    ASSERT_GE(first.activationTime, 0.0) << "the main scene never activated";
    EXPECT_NEAR(first.activationTime, 3.0, 0.1);
    EXPECT_TRUE(first.splashOnScreen);
    // Both stores were loaded before the main scene activated, each once: the game's
    // "SaveData" and the analytics "Analytics", each new and so without a hash to check.
    EXPECT_EQ(first.validityLinesAtActivation, 2);
    EXPECT_EQ(log.Count(firstLaunchLine), 2);
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/SaveData"));
    // The user id: the device id's digest, in the analytics store.
    EXPECT_EQ(ReadJson("Analytics")["userId"], std::string("\"") + deviceDigest + "\"");

    const auto events = GameAnalyticsEvents();
    std::vector<std::string> ids;
    for (const auto& e : events) {
        ids.push_back(e.category + " " + e.eventId);
        EXPECT_EQ(e.userId, deviceDigest) << e.eventId;
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"progression Start:1", "progression Complete:1",
                                             "progression Start:2"}));
    EXPECT_EQ(Ombrevale::Analytics::AnalyticsManager::QueuedEventCount(), 0u);
}

TEST_F(BootRun, TheNextLaunchKeepsTheSameUserId) {
    Run(0.2);
    const std::string firstId = ReadJson("Analytics")["userId"];
    log.Clear();
    const Launch second = Run(0.2);
    EXPECT_GE(second.activationTime, 0.0);
    EXPECT_EQ(ReadJson("Analytics")["userId"], firstId);
    EXPECT_EQ(second.validityLinesAtActivation, 2);
    EXPECT_EQ(log.CountPrefix("OMBREVALE LITE: Save data valid: "), 2);
}

#ifdef GROWER_EXECUTABLE
TEST_F(BootRun, AnAutoplayRunReportsItsLevelsAfterTheBootInOrderWithTheUserId) {
    const std::string command = std::string(GROWER_EXECUTABLE) +
                                " --headless --autoplay --levels 2 --seed 7" + " --device-id " + deviceId +
                                " --data-dir " + dataDir + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/SaveData"));
    EXPECT_EQ(ReadJson("Analytics")["userId"], std::string("\"") + deviceDigest + "\"");

    std::vector<std::string> progression;
    for (const auto& e : GameAnalyticsEvents()) {
        if (e.category != "progression") continue;
        progression.push_back(e.eventId);
        EXPECT_EQ(e.userId, deviceDigest) << e.eventId;
    }
    // Two levels: each starts, then is completed or failed; the second is level 2 after a win
    // and level 1 again after a loss.
    ASSERT_EQ(progression.size(), 4u);
    EXPECT_EQ(progression[0], "Start:1");
    EXPECT_TRUE(progression[1] == "Complete:1" || progression[1] == "Fail:1") << progression[1];
    const std::string next = progression[1] == "Complete:1" ? "2" : "1";
    EXPECT_EQ(progression[2], "Start:" + next);
    EXPECT_TRUE(progression[3] == "Complete:" + next || progression[3] == "Fail:" + next) << progression[3];
}
#endif
