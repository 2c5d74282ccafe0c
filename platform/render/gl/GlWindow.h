#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context (through libepoxy).
//
// Open() returns nullptr (after logging why) when there is no display or no suitable GL, so
// callers fall back to a headless run. The engine's Screen follows the window's drawable size
// (pixels); a hidden window serves offscreen rendering. One window at a time is expected.
//
// PumpEvents() handles the queued SDL events: pointer events go to the input system (see
// SdlInput), closing the window or an Escape that the event filter did not take asks the
// application to quit (the game's controls take Escape for the pause menu), and focus changes
// set `focused()` (a loop that loses focus stops ticking the engine).
//
// SetFullscreen switches between the window and desktop fullscreen (the display's own mode,
// no mode change); the size follows through the resize events. SetRelativeMouse captures and
// hides the pointer, after which the mouse reports only movement; motion SDL queued before
// the switch is dropped. Both log SDL's reason when the platform refuses.
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class InputSystem;

struct WindowSettings {
    int width = 540;
    int height = 960;
    std::string title;  // empty: the application's name (Application::ApplicationName())
    bool visible = true;
    bool resizable = true;
    bool vsync = true;
};

class GlWindow {
public:
    static std::unique_ptr<GlWindow> Open(const WindowSettings& settings);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Handles every queued event; `input` may be nullptr (events are then only looked at).
    void PumpEvents(InputSystem* input);
    // Waits up to this long for an event (for a paused loop), then pumps.
    void WaitEvents(InputSystem* input, int timeoutMs);
    void SwapBuffers();

    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    void SetRelativeMouse(bool relative);
    bool RelativeMouse() const;

    // Sees every event (an SDL_Event) before the game; returning true keeps it from the game.
    // Overlays such as the options panel use it. Closing the window always quits.
    void SetEventFilter(std::function<bool(const void* sdlEvent)> filter) { _filter = std::move(filter); }
    SDL_Window* SdlWindow() const { return _window; }
    void* GlContext() const { return _context; }

    int DrawableWidth() const { return _drawableWidth; }
    int DrawableHeight() const { return _drawableHeight; }
    bool Focused() const { return _focused; }
    bool Visible() const { return _visible; }
    // True once Escape reached the window or it was closed.
    bool CloseRequested() const { return _closeRequested; }

private:
    GlWindow() = default;
    void UpdateSize();
    void Handle(const void* sdlEvent, InputSystem* input);

    SDL_Window* _window = nullptr;
    void* _context = nullptr;
    int _drawableWidth = 0;
    int _drawableHeight = 0;
    bool _focused = true;
    bool _visible = true;
    bool _closeRequested = false;
    int _windowedWidth = 0;
    int _windowedHeight = 0;
    std::function<bool(const void*)> _filter;
};

}  // namespace platform
