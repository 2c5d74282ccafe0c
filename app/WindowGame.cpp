#include "app/WindowGame.h"

#include <SDL.h>

#include <iostream>
#include <memory>
#include <type_traits>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/ReplayPlayback.h"
#include "app/SessionRecorder.h"
#include "app/WindowControls.h"
#include "app/WindowModule.h"
#include "app/WindowRunner.h"
#include "game/autoplay/AutoplayRunner.h"
#include "game/menus/GamePause.h"
#include "platform/core/Application.h"
#include "platform/debugpanel/gl/DebugPanel.h"
#include "platform/render/gl/GlWindow.h"

namespace {

#ifdef GROWER_DEBUG_OPTIONS_BUTTON
constexpr bool debugOptionsButton = true;
#else
constexpr bool debugOptionsButton = false;
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int grower_window_run(const AppOptions* options) {
    return WindowGame::Run(*options);
}
// The loader casts the symbol to this type: a change of the entry's signature must change both.
static_assert(std::is_same_v<decltype(&grower_window_run), GrowerWindowRun>);

int WindowGame::Run(const AppOptions& options) {
    // A replay is read and checked before any window opens.
    std::unique_ptr<ReplayPlayback> playback;
    if (!options.replayPath.empty()) {
        playback = std::make_unique<ReplayPlayback>(options);
        if (int code = playback->Load(); code != 0) return code;
    }

    WindowRunSettings settings;
    settings.frames = options.frames;
    settings.screenshotPath = options.screenshot;
    // Screenshots are taken at the fixed frame time so that they show the same moment each run.
    if (!options.screenshot.empty()) settings.frameTime = options.frameTime;
    WindowRunner window(settings);
    if (!window.Open()) {
        if (!options.screenshot.empty()) {
            std::cerr << "grower: --screenshot needs a display, and none could be opened\n";
            return 1;
        }
        if (auto code = options.RefuseHeadless("grower: the window could not be opened", std::cerr))
            return *code;
        std::cerr << "grower: the window could not be opened; running headless\n";
        return HeadlessRunner(options).Run();
    }
    if (playback) {
        if (int code = playback->Start(true); code != 0) return code;
        window.SetBeforeFrame([&playback](float& dt) { return playback->BeforeFrame(dt); });
        // Without --frames a screenshot shows the end of the recording.
        if (!options.screenshot.empty() && options.frames == 0) window.SetFrames(playback->FramesToPlay());
        const int code = window.Run(playback->Session().Engine());
        const int checked = playback->Finish(std::cout);
        playback.reset();  // the game goes before its window
        return code != 0 ? code : checked;
    }
    GameSession session(options);
    if (int code = session.Start(true); code != 0) return code;
    // Every window session is recorded (the newest five are kept in the data folder's
    // replays/), so that a player can send the last one; --record names the file instead.
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.recordPath.empty())
        recorder = std::make_unique<SessionRecorder>(session, options.recordPath);
    else if (options.screenshot.empty())
        recorder = std::make_unique<SessionRecorder>(
            session,
            SessionRecorder::RotatedPath(platform::Application::PersistentDataPath() + "/replays", 5));
    const auto finishRecording = [&](int code) {
        if (recorder && !recorder->Finish() && !options.recordPath.empty() && code == 0) return 1;
        return code;
    };
    // The player's controls (menus, fullscreen, pointer capture) and the debug panel, a
    // developer tool opened with F1; its corner button only with --debug-options or in a dev
    // build. A screenshot run shows neither.
    std::unique_ptr<platform::debugpanel::DebugPanel> panel;
    std::unique_ptr<GamePause> pause;
    std::unique_ptr<WindowControls> controls;
    if (options.screenshot.empty()) {
        panel = platform::debugpanel::DebugPanel::Create(window.Window()->SdlWindow(),
                                                         window.Window()->GlContext());
        pause = std::make_unique<GamePause>(session.Engine());
        controls = std::make_unique<WindowControls>(session, *window.Window(), *pause);
        if (panel) {
            panel->SetButtonShown(options.debugOptions || debugOptionsButton);
            controls->SetDebugOverlay({[&panel](const SDL_Event& e) { return panel->ProcessEvent(e); },
                                       [&panel] { return panel->IsOpen(); }});
            window.SetOverlay(nullptr, [&panel] { panel->Draw(); });
        }
        controls->Install();
        window.SetControls(controls.get(), pause.get());
    }
    // The bot plays in the window as well: it joins the engine's frame hooks, and the window
    // closes once it has played its levels.
    if (options.autoplay) {
        AutoplaySettings bot;
        bot.levels = options.levels;
        AutoplayRunner autoplay(session.Engine(), bot, options.reportPath);
        window.SetAfterFrame([&autoplay] { return !autoplay.Bot().Done(); });
        const int code = window.Run(session.Engine());
        // A screenshot run is over after its frames, whether or not the bot has finished.
        if (!options.screenshot.empty() && !autoplay.Bot().Done()) {
            for (const LevelResult& r : autoplay.Bot().Results()) std::cout << r.Line() << '\n';
            return finishRecording(code);
        }
        const int botCode = autoplay.Finish(std::cout);
        return finishRecording(code != 0 ? code : botCode);
    }
    return finishRecording(window.Run(session.Engine()));
}
