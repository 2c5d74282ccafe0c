#pragma once
// The options panel in the window, drawn with Dear ImGui over the game's frame.
//
// A developer tool. It lists the OptionRegistry by category: properties as "name: value"
// (read each frame), actions as buttons. It opens and closes with F1, and with the small
// "Options" button in the top-right corner when that is shown (SetButtonShown; off unless
// the game runs with --debug-options or from a dev build). Actions clicked in the panel run
// right after the panel is built, on the main thread.
//
// Wiring in a window loop (the GL context current):
//   auto panel = DebugPanel::Create(sdlWindow, glContext);  // nullptr (logged) on failure
//   for each SDL event: if (!panel->ProcessEvent(event)) <hand it to the game>;
//   after the game's frame is drawn, before the swap: panel->Draw();
// Pointer events the panel is using are reported as consumed, so that a click on the panel
// never reaches the game: while it is open every pointer and key event is its own, and while
// it is closed a press on the corner button is (hit-tested against where the button was last
// drawn, so even a press that arrives before the panel has seen the pointer hover counts).
#include <memory>

union SDL_Event;
struct SDL_Window;

namespace platform::debugpanel {

class DebugPanel {
public:
    static std::unique_ptr<DebugPanel> Create(SDL_Window* window, void* glContext);
    ~DebugPanel();
    DebugPanel(const DebugPanel&) = delete;
    DebugPanel& operator=(const DebugPanel&) = delete;

    // True when the panel used the event and the game should not see it.
    bool ProcessEvent(const SDL_Event& event);
    // Builds and draws the panel (and its corner button) into the current framebuffer.
    void Draw();

    void SetButtonShown(bool shown) { _buttonShown = shown; }
    bool ButtonShown() const { return _buttonShown; }
    // Whether a window point (SDL's, top-left origin) lies on the corner button as last drawn.
    bool OnButton(float x, float y) const;

    bool IsOpen() const { return _open; }
    void SetOpen(bool open) { _open = open; }
    void Toggle() { _open = !_open; }

private:
    DebugPanel() = default;
    void BuildPanel();

    bool _open = false;
    bool _initialised = false;
    bool _buttonShown = false;
    bool _pressOnButton = false;
    float _buttonRect[4] = {0, 0, 0, 0};  // x, y, width, height in window points
};

}  // namespace platform::debugpanel
