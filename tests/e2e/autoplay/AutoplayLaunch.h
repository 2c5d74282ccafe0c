#pragma once
// One launch of the shipped game as `grower --headless --autoplay` runs it, in-process: the
// caches of earlier launches cleared, the preferences read again, the project settings and
// installers loaded, the boot scene first, a fixed seed and frame time, and videos timed
// without their pictures as every headless run times them (decoding them would need the
// video module, which only the executable installs: without it the splash would fail to open
// and boot would wait for its fallback, one second later than the command line). Each test gets a data
// folder of its own. `inspect` sees the engine after the bot's last frame, before it quits.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "game/autoplay/AutoplayRunner.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/di/ProjectContext.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/FreshRun.h"
#include "tests/support/TempDir.h"

class AutoplayLaunch : public ::testing::Test {
protected:
    explicit AutoplayLaunch(std::string deviceId) : _deviceId(std::move(deviceId)), _folder(_deviceId) {}

    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(dataDir);
        platform::Application::SetDeviceUniqueIdentifier(_deviceId);
        platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
        platform::VideoPlayer::SetDecodePictures(false);
    }

    void TearDown() override { platform::VideoPlayer::SetDecodePictures(true); }

    struct Outcome {
        std::vector<LevelResult> results;
        int code = 0;       // what `grower` would exit with
        std::string lines;  // what it would print
    };
    Outcome Launch(const AutoplaySettings& settings, std::uint64_t seed, float frameTime = 1.0f / 60.0f,
                   const std::function<void(platform::Engine&)>& inspect = {}) {
        testsupport::ForgetEarlierRuns();
        platform::Engine engine;
        platform::Random::InitState(seed);
        EXPECT_TRUE(platform::ProjectSettings::Load("ProjectSettings.json"));
        platform::ProjectContext::Current().Install(platform::ProjectSettings::Current().installers);
        engine.Scenes().LoadScene(0);
        AutoplayRunner runner(engine, settings);
        std::ostringstream out;
        Outcome o;
        // A cap far above any level's length, so a stuck run fails instead of hanging.
        o.code = runner.Run(frameTime, 60 * 60 * 20, out);
        if (inspect) inspect(engine);
        engine.Quit();
        o.lines = out.str();
        o.results = runner.Bot().Results();
        return o;
    }

private:
    std::string _deviceId;
    testsupport::TempDir _folder;

protected:
    const std::string dataDir = _folder.String();
};
