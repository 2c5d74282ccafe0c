#pragma once
// What the player's keys, pointer and focus do to a windowed game beyond the game's own
// input: the pause menu and the settings screen, fullscreen, the pointer capture while
// playing, and the debug panel kept apart from the game.
//
//  - Escape or P opens the pause menu (and steps back inside it); losing the focus opens it
//    too. While a menu or the debug panel is open the game is paused (GamePause) and every
//    pointer event and key goes to the menu or the panel, never to the game.
//  - F11 and Alt+Enter switch desktop fullscreen, as the settings screen's Fullscreen row
//    does; the choice is stored with the other settings and applied at the next start.
//  - While a level is played (match Active, nothing open, window focused) the pointer is
//    captured and hidden and the mouse's movement, scaled by the sensitivity, aims; on every
//    other view, in the menus and without focus it is released. Motion from before the
//    capture is dropped.
//  - The start view shows a Settings button of the menus; a press on it does not start the
//    level.
//
// Install() puts itself in front of the window's events (an overlay such as the debug panel
// is handed in and asked first). Update() runs once per loop pass, before the frame.
#include <functional>
#include <memory>

#include "game/menus/GamePause.h"
#include "game/menus/PauseMenu.h"

class GameSession;
namespace platform {
class GlWindow;
}
union SDL_Event;

struct DebugOverlay {
    // Sees each event first; true when it used it.
    std::function<bool(const SDL_Event&)> processEvent;
    std::function<bool()> isOpen;
};

class WindowControls {
public:
    WindowControls(GameSession& session, platform::GlWindow& window, GamePause& pause);
    ~WindowControls();
    WindowControls(const WindowControls&) = delete;
    WindowControls& operator=(const WindowControls&) = delete;

    void SetDebugOverlay(DebugOverlay overlay) { _overlay = std::move(overlay); }
    // Makes this the window's event filter.
    void Install();
    // Once per loop pass: the pauses, the start view's button and the pointer capture.
    void Update();

    // True when the event was used here (or by the overlay) and the game must not see it.
    bool OnEvent(const SDL_Event& event);

    PauseMenu& Menu() { return *_menu; }
    void ToggleFullscreen();
    // Whether a level is being played right now (what the pointer capture follows).
    bool Playing() const;

private:
    void ApplySettings(const GameSettings& settings);

    GameSession& _session;
    platform::GlWindow& _window;
    GamePause& _pause;
    std::unique_ptr<PauseMenu> _menu;
    DebugOverlay _overlay;
    bool _captureWanted = false;
};
