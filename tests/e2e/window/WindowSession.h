#pragma once
// The shipped game in a window for the window tests, started as `grower` starts it (a
// GameSession beside a WindowRunner) with a fresh data folder, the shipped content and seed 11.
//
//   class MyTest : public windowtest::WindowSession {};
//   TEST_F(MyTest, ...) {
//       Open("my-test", settings);              // skips the test without a display
//       ASSERT_TRUE(RunUntil([] { ... }, 600));  // frames until a condition holds
//       const FrameImage& f = Shot("name");       // the last frame, kept with GROWER_TEST_SHOTS
//   }
//
// Unless the settings bring their own `afterFrame`, the runner stops after the frame budget of
// RunUntil/RunFor or when its condition holds. The session quits and the data folder goes at
// the end of each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/WindowRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/render/gl/FrameImage.h"
#include "tests/support/TempDir.h"

namespace windowtest {

class WindowSession : public ::testing::Test {
protected:
    // Makes the data folder, then opens the window and starts the session; `beforeStart` runs in
    // between (the folder exists; options may still change).
    void Open(const std::string& tag, WindowRunSettings settings,
              const std::function<void()>& beforeStart = {}) {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::ResetQuit();
        _tag = tag;
        _folder.emplace("e2e-" + tag);
        dataDir = _folder->String();
        options.dataDir = dataDir;
        options.seed = 11;
        options.deviceId = "e2e-" + tag;
        options.assetsDir = GROWER_ASSETS_DIR;
        if (beforeStart) beforeStart();

        if (!settings.afterFrame)
            settings.afterFrame = [this] { return ++_frames < _frameBudget && !(_until && _until()); };
        runner = std::make_unique<WindowRunner>(settings);
        if (!runner->Open()) GTEST_SKIP() << "no display to open a GL window on";
        session = std::make_unique<GameSession>(options);
        ASSERT_EQ(session->Start(true), 0);
    }

    void TearDown() override {
        if (session) session->Engine().Quit();
        session.reset();
        runner.reset();
        platform::Application::ResetQuit();
        _folder.reset();
    }

    // Runs frames until `done` holds (checked after each frame) or `maxFrames` have run; true
    // when `done` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        _frames = 0;
        _frameBudget = maxFrames;
        _until = done;
        EXPECT_EQ(runner->Run(session->Engine()), 0);
        _until = nullptr;
        return done && done();
    }
    void RunFor(int frames) { RunUntil(nullptr, frames); }

    // The last frame; with GROWER_TEST_SHOTS set to a folder, also kept there as <tag>-<name>.png.
    const platform::FrameImage& Shot(const char* name = nullptr) {
        runner->ReadFrame(frame);
        const char* shots = std::getenv("GROWER_TEST_SHOTS");
        if (name != nullptr && shots != nullptr && *shots != '\0')
            frame.WritePng(std::string(shots) + "/" + _tag + "-" + name + ".png");
        return frame;
    }

    AppOptions options;
    std::string dataDir;
    std::unique_ptr<WindowRunner> runner;
    std::unique_ptr<GameSession> session;
    platform::FrameImage frame;

private:
    std::optional<testsupport::TempDir> _folder;  // from Open until the session has gone
    std::string _tag;
    int _frames = 0;
    int _frameBudget = 0;
    std::function<bool()> _until;
};

}  // namespace windowtest
