/*
 * Run() without arguments picks the job of a windowless process: play a replay back, run an option
 * command, or tick a fresh session with or without a recorder. The overload taking a session holds
 * the frame loop and turns what happened into the exit code. The recorder is tied to it through
 * _beforeQuit, called after the last frame and before the engine quits. SIGINT and SIGTERM only
 * raise a flag that ends the frames, so a stopped run still goes through those closing steps.
 */
#include "app/HeadlessRunner.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/OptionCommands.h"
#include "app/ReplayPlayback.h"
#include "app/SessionRecorder.h"
#include "game/GameManager.h"
#include "game/autoplay/AutoplayRunner.h"
#include "platform/assets/ProjectSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/video/VideoPlayer.h"

namespace {

// At file scope because a signal handler is given nothing but the signal number.
std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) { stopRequested = true; }

}  // namespace

int HeadlessRunner::Run() {
    // Nothing is shown: the splash is timed from its file, never decoded.
    platform::VideoPlayer::SetDecodePictures(false);
    if (!_options.replayPath.empty()) {
        ReplayPlayback playback(_options);
        if (int code = playback.Load(); code != 0) return code;
        if (int code = playback.Start(false); code != 0) return code;
        return playback.RunHeadless(std::cout);
    }
    GameSession session(_options);
    if (int code = session.Start(false); code != 0) return code;
    if (_options.listOptions || !_options.runOption.empty()) return RunOptionCommand(session);
    if (_options.recordPath.empty()) return Run(session);
    SessionRecorder recorder(session, _options.recordPath);
    // The lambda refers to the local recorder, so it is cleared again below before the recorder
    // goes out of scope.
    _beforeQuit = [&recorder] { return recorder.Finish(); };
    const int code = Run(session);
    _beforeQuit = {};
    // A failing run keeps its own code; a failed recording shows only when the run itself returned
    // 0.
    return code != 0 ? code : (_recordOk ? 0 : 1);
}

int HeadlessRunner::Run(GameSession& session) {
    platform::Engine& engine = session.Engine();
    // Cleared so that a stop asked of an earlier run does not end this one at its first frame.
    stopRequested = false;
    auto previousInt = std::signal(SIGINT, OnStopSignal);
    auto previousTerm = std::signal(SIGTERM, OnStopSignal);
    std::int64_t frames = 0;
    int exitCode = 0;
    platform::SceneManager& scenes = engine.Scenes();
    if (_options.autoplay) {
        AutoplaySettings settings;
        settings.levels = _options.levels;
        AutoplayRunner runner(engine, settings, _options.reportPath);
        // A scene that loaded empty never brings the game the bot waits for.
        exitCode = runner.Run(_options.frameTime, _options.frames, std::cout, [&scenes] {
            return platform::Application::QuitRequested() || stopRequested ||
                   !scenes.UnreadableScenes().empty();
        });
        frames = runner.Frames();
    }
    // A frame limit of 0 means no limit. The frame is counted before the stop checks, so the one
    // that ends the run is in the total. Autoplay runs skip this loop, and the frame hook with it.
    while (!_options.autoplay && (_options.frames == 0 || frames < _options.frames)) {
        engine.Tick(_options.frameTime);
        ++frames;
        if (platform::Application::QuitRequested() || stopRequested) break;
        if (_hook && !_hook()) break;
    }
    // The recording ends with the last frame's state, before the quit steps run.
    if (_beforeQuit) _recordOk = _beforeQuit();
    // A run of a game that has nothing to play did not do what was asked.
    const std::vector<std::string>& files = platform::ProjectSettings::Current().scenes;
    for (const int index : scenes.UnreadableScenes()) {
        const std::string file = index < static_cast<int>(files.size())
                                     ? files[static_cast<std::size_t>(index)]
                                     : "of build index " + std::to_string(index);
        platform::Log::Error("The scene " + file + " could not be read; nothing playable was loaded from it");
        exitCode = 1;
    }
    // Asked only while the code is still 0, so an unreadable scene or a failed bot run does not
    // get a second error on top.
    if (exitCode == 0 && GameManager::Instance != nullptr && GameManager::Instance->NoPlayableLevel()) {
        platform::Log::Error("No playable level was loaded; see the errors above");
        exitCode = 1;
    }
    engine.Quit();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    platform::Log::Info("Ran " + std::to_string(frames) + " frames, " +
                        std::to_string(platform::Time::GameTime()) + " s of game time");
    return exitCode;
}
