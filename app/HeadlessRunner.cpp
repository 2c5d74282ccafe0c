#include "app/HeadlessRunner.h"

#include <atomic>
#include <csignal>
#include <string>

#include "app/GameSession.h"
#include "app/OptionCommands.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/video/VideoPlayer.h"

#if GROWER_HAS_AUTOPLAY
#include <iostream>

#include "game/autoplay/AutoplayRunner.h"
#endif

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) { stopRequested = true; }

}  // namespace

int HeadlessRunner::Run() {
    // Nothing is shown: the splash is timed from its file, never decoded.
    platform::VideoPlayer::SetDecodePictures(false);
    GameSession session(_options);
    if (int code = session.Start(false); code != 0) return code;
    if (_options.listOptions || !_options.runOption.empty()) return RunOptionCommand(session);
    return Run(session);
}

int HeadlessRunner::Run(GameSession& session) {
    platform::Engine& engine = session.engine();
    stopRequested = false;
    auto previousInt = std::signal(SIGINT, OnStopSignal);
    auto previousTerm = std::signal(SIGTERM, OnStopSignal);
    std::int64_t frames = 0;
    int exitCode = 0;
#if GROWER_HAS_AUTOPLAY
    if (_options.autoplay) {
        AutoplaySettings settings;
        settings.levels = _options.levels;
        AutoplayRunner runner(engine, settings, _options.reportPath);
        exitCode = runner.Run(_options.frameTime, _options.frames, std::cout,
                              [] { return platform::Application::QuitRequested() || stopRequested; });
        frames = runner.frames();
    }
#else
    if (_options.autoplay) {
        platform::Log::Error("This build has no autoplay bot");
        exitCode = 1;
    }
#endif
    while (!_options.autoplay && (_options.frames == 0 || frames < _options.frames)) {
        engine.Tick(_options.frameTime);
        ++frames;
        if (platform::Application::QuitRequested() || stopRequested) break;
        if (_hook && !_hook()) break;
    }
    engine.Quit();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    platform::Log::Info("Ran " + std::to_string(frames) + " frames, " +
                        std::to_string(platform::Time::time()) + " s of game time");
    return exitCode;
}
