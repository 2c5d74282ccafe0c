#pragma once
// The windowed frame loop: opens the window, ticks the current engine, draws each frame and
// presents it, until the application asks to quit (Escape, closing the window,
// Application::Quit) or the asked number of frames has run.
//
//   WindowRunSettings settings;               // 540 x 960, real frame times
//   settings.screenshotPath = "shot.png";     // optional: write a PNG of the last frame
//   settings.frames = 120;
//   WindowRunner runner(settings);
//   if (!runner.Open()) return HeadlessRunner(options).Run();   // no display
//   // ... make the engine, load the content ...
//   return runner.Run(engine);
//
// Open() must come before the content loads, so that Screen has the window's size when the
// scene's first frame runs. While the window has lost focus the engine is not ticked (the
// game and its sound pause) and the loop waits for events; screenshot runs and hidden windows
// never pause for focus. With controls (SetControls) the loop also stops ticking while their
// pause holds (menus, debug panel), keeps drawing, and hands events to the game only while the
// game runs.
// `afterFrame`, when set, runs after each drawn frame (also one drawn while the game is
// paused, which does not count as a frame run); returning false ends the run
// there (a bot that has finished, a test that has seen enough). Run() returns 0, or 1 when
// the screenshot could not be written; it may be called again to go on with the same engine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class Engine;
class GlWindow;
class GlRenderer;
struct FrameImage;
}  // namespace platform
class GamePause;
class WindowControls;

struct WindowRunSettings {
    int width = 540;
    int height = 960;
    // 0: run until asked to quit; with a screenshot, 0 means one frame.
    std::int64_t frames = 0;
    // Seconds per frame; 0 uses the real time between frames (at most 0.1 s).
    float frameTime = 0.0f;
    std::string screenshotPath;
    // Keeps the window hidden (screenshots in scripts, tests).
    bool hidden = false;
    // After each frame; false ends the run.
    std::function<bool()> afterFrame;
    // Before each ticked frame, with the frame time about to be used; it may change it
    // (a replay's recorded times). false ends the run before that frame.
    std::function<bool(float& frameTime)> beforeFrame;
};

class WindowRunner {
public:
    explicit WindowRunner(WindowRunSettings settings);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Opens the window and the renderer; false (logged) when there is no usable display.
    bool Open();
    int Run(platform::Engine& engine);
    // An overlay drawn over every presented frame (the options panel): it sees each window
    // event first (returning true keeps the event from the game) and draws after the frame.
    void SetOverlay(std::function<bool(const void* sdlEvent)> onEvent, std::function<void()> draw);
    // The open window, or nullptr before Open.
    platform::GlWindow* Window() const { return _window.get(); }

    // Replaces the settings' beforeFrame, and the number of frames to run.
    void SetBeforeFrame(std::function<bool(float&)> beforeFrame) {
        _settings.beforeFrame = std::move(beforeFrame);
    }
    void SetFrames(std::int64_t frames) { _settings.frames = frames; }
    // The player's controls over the game and the pause they hold (both outlive the runs).
    void SetControls(WindowControls* controls, GamePause* pause) {
        _controls = controls;
        _pause = pause;
    }

    // Replaces the settings' afterFrame.
    void SetAfterFrame(std::function<bool()> afterFrame) { _settings.afterFrame = std::move(afterFrame); }

    // Frames ticked by the last Run().
    std::int64_t FramesRun() const { return _framesRun; }
    // The last drawn frame's pixels (rows from the bottom up).
    void ReadFrame(platform::FrameImage& out) const;
    platform::GlRenderer* Renderer() { return _renderer.get(); }

private:
    std::function<void()> _drawOverlay;
    void DrawFrame();

    WindowRunSettings _settings;
    std::unique_ptr<platform::GlWindow> _window;
    std::unique_ptr<platform::GlRenderer> _renderer;
    std::int64_t _framesRun = 0;
    WindowControls* _controls = nullptr;
    GamePause* _pause = nullptr;
};
