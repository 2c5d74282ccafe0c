/*
 * Stands between the window's events and the game, and decides each loop pass whether the game is
 * paused and the pointer captured. OnEvent, installed as the window's filter, offers events to the
 * debug overlay and the pause menu and returns true for those the game must not see. Update then
 * reads the resulting menu, overlay and match state and passes it on to the pause and the window.
 * Settings changed in the menu or by the fullscreen keys go through ApplySettings, so session and
 * window get the same values.
 */
#include "app/WindowControls.h"

#include <SDL.h>

#include "app/GameSession.h"
#include "game/GameManager.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/render/gl/SdlInput.h"

WindowControls::WindowControls(GameSession& session, platform::GlWindow& window, GamePause& pause)
    : _session(session), _window(window), _pause(pause) {
    PauseMenu::Hooks hooks;
    hooks.settingsChanged = [this](const GameSettings& s) { ApplySettings(s); };
    hooks.quit = [] { platform::Application::Quit(); };
    _menu = std::make_unique<PauseMenu>(session.Engine(), session.Settings(), std::move(hooks));
    _pause.SetHapticManager(session.HapticManager());
    // The stored choice is applied here, as the window does not get it from the session.
    _window.SetFullscreen(session.Settings().fullscreen);
}

WindowControls::~WindowControls() {
    // The filter captures this, so it is taken out before the object goes. The window must
    // therefore outlive the controls.
    _window.SetEventFilter(nullptr);
    _window.SetRelativeMouse(false);
}

void WindowControls::Install() {
    _window.SetEventFilter([this](const void* e) { return OnEvent(*static_cast<const SDL_Event*>(e)); });
}

void WindowControls::ApplySettings(const GameSettings& settings) {
    _session.ApplySettings(settings);
    _window.SetFullscreen(settings.fullscreen);
}

void WindowControls::ToggleFullscreen() {
    GameSettings s = _session.Settings();
    // Flips what the window really shows, not the stored choice. If fullscreen is stored but the
    // window is not in it, the key asks for fullscreen again.
    s.fullscreen = !_window.Fullscreen();
    ApplySettings(s);
    // The menu holds settings of its own, so its Fullscreen row would otherwise show the old
    // value.
    _menu->SetSettings(_session.Settings());
}

bool WindowControls::Playing() const {
    const GameManager* manager = GameManager::Instance;
    return manager != nullptr && manager->CurrentState() == GameState::Active && !_pause.Paused() &&
           _window.Focused();
}

void WindowControls::Update() {
    // The holds come before Playing is asked below, since Playing reads the pause; the other way
    // round the capture would follow a menu one pass late.
    _pause.Hold(GamePause::MENU, _menu->IsOpen());
    // Without an overlay both of its functions are empty, and calling an empty std::function
    // throws.
    _pause.Hold(GamePause::DEBUG_PANEL, _overlay.isOpen && _overlay.isOpen());
    const GameManager* manager = GameManager::Instance;
    _menu->SetStartButtonShown(manager != nullptr && manager->CurrentState() == GameState::Start);
    // Switched when the wish changes, not whenever the window differs: a platform that refuses
    // the capture is asked (and logs) once per level, not every frame.
    const bool capture = Playing();
    if (capture != _captureWanted) {
        _captureWanted = capture;
        _window.SetRelativeMouse(capture);
        // Otherwise the pointer's travel over the menu would count as aiming in the first frame of
        // play.
        if (capture) _session.Engine().Service<platform::InputSystem>().DiscardQueuedMouseMotion();
    }
}

namespace {

// Nullopt means the key does nothing in a menu; OnEvent still keeps it from the game.
std::optional<MenuKey> MenuKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return MenuKey::Up;
        case SDLK_DOWN:
            return MenuKey::Down;
        case SDLK_LEFT:
            return MenuKey::Left;
        case SDLK_RIGHT:
            return MenuKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            return MenuKey::Enter;
        case SDLK_ESCAPE:
            return MenuKey::Back;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool WindowControls::OnEvent(const SDL_Event& e) {
    if (e.type == SDL_WINDOWEVENT) {
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            // Away from the window means away from the game: come back to the pause menu.
            _window.SetRelativeMouse(false);
            // Update acts only on a change. Left true, this would keep the pointer free if the
            // menu were closed again before the next Update.
            _captureWanted = false;
            _menu->Open();
        }
        // The overlay's answer is ignored, because the window itself needs these events.
        if (_overlay.processEvent) _overlay.processEvent(e);
        return false;  // the window keeps its size and focus up to date
    }
    if (e.type == SDL_QUIT) return false;
    // The debug panel first: F1, and everything while it is open.
    if (!_menu->IsOpen() && _overlay.processEvent && _overlay.processEvent(e)) return true;
    // Also holds back what the open panel had no use for, so Escape does not open the pause menu
    // behind it.
    if (_overlay.isOpen && _overlay.isOpen()) return true;

    if (e.type == SDL_KEYDOWN) {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        // Tested before the menu's keys, or Alt+Enter in a menu would press the selected row.
        // Repeats are swallowed without acting, so holding the key switches once.
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
            if (e.key.repeat == 0) ToggleFullscreen();
            return true;
        }
        if (e.key.repeat == 0 && !_menu->IsOpen() && (key == SDLK_ESCAPE || key == SDLK_p)) {
            _menu->Open();
            return true;
        }
        if (_menu->IsOpen()) {
            // Needs a fresh press: the P that opened the menu repeats while held and would close
            // it again. On the other pages P does nothing.
            if (key == SDLK_p && e.key.repeat == 0 && _menu->CurrentPage() == PauseMenu::Page::Pause) {
                _menu->Close();
            } else if (const auto menuKey = MenuKeyOf(key)) {
                _menu->OnKey(*menuKey);
            }
            return true;
        }
        return false;
    }
    if (e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT) return _menu->IsOpen();

    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL also reports touches as mouse events with this id. The finger events below
            // handle them, so using these too would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return _menu->IsOpen();
            if (e.button.button != SDL_BUTTON_LEFT) return _menu->IsOpen();
            const platform::Vector2 p =
                platform::SdlInput::ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // Asked even while the menu is closed, for the start view's Settings button; the
            // menu's answer decides whether the game sees the press.
            return e.type == SDL_MOUSEBUTTONDOWN ? _menu->OnPointerDown(p) : _menu->OnPointerUp(p);
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            // SDL gives finger positions from 0 to 1 with y downwards, while the menu wants pixels
            // with y upwards. On a 1280 by 720 drawable, (0.25, 0.25) becomes (320, 540).
            const platform::Vector2 p{e.tfinger.x * static_cast<float>(_window.DrawableWidth()),
                                      (1.0f - e.tfinger.y) * static_cast<float>(_window.DrawableHeight())};
            return e.type == SDL_FINGERDOWN ? _menu->OnPointerDown(p) : _menu->OnPointerUp(p);
        }
        case SDL_MOUSEMOTION:
        case SDL_FINGERMOTION:
        case SDL_MOUSEWHEEL:
            return _menu->IsOpen();
        default:
            return false;
    }
}
