/*
 * Owns the window and its renderer and drives the engine one frame at a time. Open makes both or
 * leaves neither, and Run refuses to start without them. Each round of Run takes in window events,
 * settles the pause and then either redraws the standing game or steps and draws it. The overlay,
 * the controls and the frame callbacks hook into that round, so they are set before Run.
 */
#include "app/WindowRunner.h"

#include <algorithm>

#include "app/WindowControls.h"
#include "game/menus/GamePause.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/gl/FrameImage.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/GlWindow.h"

WindowRunner::WindowRunner(WindowRunSettings settings) : _settings(std::move(settings)) {}

// The renderer needs the window's context while it is destroyed.
WindowRunner::~WindowRunner() { _renderer.reset(); }

bool WindowRunner::Open() {
    platform::WindowSettings ws;
    ws.width = _settings.width;
    ws.height = _settings.height;
    ws.visible = !_settings.hidden;
    _window = platform::GlWindow::Open(ws);
    if (!_window) return false;
    _renderer = platform::GlRenderer::Create();
    if (!_renderer) {
        // Dropped as well, so that a failed Open leaves no half-open runner and Run returns 1.
        _window.reset();
        return false;
    }
    return true;
}

void WindowRunner::DrawFrame() {
    // Rendered even for a hidden window, whose picture ReadFrame can still fetch; only presenting,
    // the overlay and the swap need a visible one.
    _renderer->Render(_window->DrawableWidth(), _window->DrawableHeight());
    if (_window->Visible()) {
        _renderer->Present(_window->DrawableWidth(), _window->DrawableHeight());
        if (_drawOverlay) _drawOverlay();
        _window->SwapBuffers();
    }
}

void WindowRunner::SetOverlay(std::function<bool(const void*)> onEvent, std::function<void()> draw) {
    // The filter goes straight to the window, so event handling needs Open first; the draw
    // callback is kept either way.
    if (_window && onEvent) _window->SetEventFilter(std::move(onEvent));
    _drawOverlay = std::move(draw);
}

void WindowRunner::ReadFrame(platform::FrameImage& out) const {
    if (_renderer) _renderer->ReadFrame(out);
}

int WindowRunner::Run(platform::Engine& engine) {
    if (!_window || !_renderer) {
        platform::Log::Error("The window is not open");
        return 1;
    }
    const bool screenshot = !_settings.screenshotPath.empty();
    const bool neverPause = screenshot || _settings.hidden;
    // With a screenshot, 0 frames becomes 1 and 120 stays 120; without one, 0 loops until
    // something breaks out.
    const std::int64_t frames = screenshot && _settings.frames <= 0 ? 1 : _settings.frames;
    // Drawing happens here rather than on the engine's render hook so that a paused game is
    // still redrawn (and the hook stays free for others).
    double last = platform::Time::RealtimeSinceStartup();
    _framesRun = 0;
    GamePause ownPause(engine);
    // Without SetControls the local pause stands in, so the loop has one path.
    GamePause& pause = _pause != nullptr ? *_pause : ownPause;
    while (frames == 0 || _framesRun < frames) {
        platform::InputSystem& input = engine.Service<platform::InputSystem>();
        // A screenshot run or a hidden window does not pause: it still makes its frames.
        if (_window->Focused() || neverPause) {
            _window->PumpEvents(pause.Paused() ? nullptr : &input);
        } else {
            _window->WaitEvents(pause.Paused() ? nullptr : &input, 100);
            // Restarted so that the time spent waiting does not count as the next frame's length.
            last = platform::Time::RealtimeSinceStartup();
        }
        // Set every round after the events, so that regained focus also releases the hold.
        pause.Hold(GamePause::FOCUS, !_window->Focused() && !neverPause);
        if (_controls != nullptr) _controls->Update();
        if (platform::Application::QuitRequested()) break;
        // The aim mark would sit on the menu's buttons.
        _renderer->showCrosshair = !pause.HeldFor(GamePause::MENU);
        if (pause.Paused()) {
            // Still drawn: the menus change while the game stands still.
            DrawFrame();
            last = platform::Time::RealtimeSinceStartup();
            if (_settings.afterFrame && !_settings.afterFrame()) break;
            continue;
        }

        float dt = _settings.frameTime;
        const double now = platform::Time::RealtimeSinceStartup();
        // A fixed frameTime is used as it is; otherwise a gap of 0.016 s passes through and a 3 s
        // stall counts as 0.1 s.
        if (dt <= 0.0f) dt = static_cast<float>(std::clamp(now - last, 0.0, 0.1));
        last = now;
        // Takes dt by reference, so the value it leaves is the one stepped.
        if (_settings.beforeFrame && !_settings.beforeFrame(dt)) break;
        pause.Step(dt);
        ++_framesRun;
        DrawFrame();
        if (platform::Application::QuitRequested()) break;
        if (_settings.afterFrame && !_settings.afterFrame()) break;
    }

    if (screenshot) {
        // Every break above also leads here, so a run ended early still writes its picture.
        platform::FrameImage frame;
        ReadFrame(frame);
        if (!frame.WritePng(_settings.screenshotPath)) return 1;
        platform::Log::Info("Screenshot written to " + _settings.screenshotPath + " after " +
                            std::to_string(_framesRun) + " frames");
    }
    return 0;
}
