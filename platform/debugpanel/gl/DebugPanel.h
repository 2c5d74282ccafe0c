#pragma once
// The options panel in the window, drawn with Dear ImGui over the game's frame.
//
// It lists the OptionRegistry by category: properties as "name: value" (read each frame),
// actions as buttons. It opens and closes with F1 (or the key left of 1) and with the small
// "Options" button that stays in the top-right corner. Actions clicked in the panel run
// right after the panel is built, on the main thread.
//
// Wiring in a window loop (the GL context current):
//   auto panel = DebugPanel::Create(sdlWindow, glContext);  // nullptr (logged) on failure
//   for each SDL event: if (!panel->ProcessEvent(event)) <hand it to the game>;
//   after the game's frame is drawn, before the swap: panel->Draw();
// Pointer events the panel is using (over its windows or while dragging in them) are
// reported as consumed, so that a click on the panel does not shoot.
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

    bool isOpen() const { return _open; }
    void SetOpen(bool open) { _open = open; }
    void Toggle() { _open = !_open; }

private:
    DebugPanel() = default;
    void BuildPanel();

    bool _open = false;
    bool _initialised = false;
};

}  // namespace platform::debugpanel
