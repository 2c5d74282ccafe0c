#pragma once
// The menus over the game: the pause menu (a dimmed screen with "Paused", Resume, Settings
// and Quit, Quit asking once more), the settings page, and the small Settings button of the
// start view. They are made in code, once per engine, in the scene that survives loads, and
// drawn by the game's renderer above every authored canvas.
//
// The menu does not stop the game itself: while IsOpen() its owner stops ticking the engine
// (see GamePause) and hands it the player's pointer and keys instead of the game. Pointer
// presses go through OnPointerDown / OnPointerUp (screen pixels, y up): a release over the
// button that the press picked activates it; while the menu is open every pointer event is
// the menu's. Keys: Up / Down choose, Enter activates, Back (Escape) resumes, or leaves the
// settings or the quit question; on the settings page Left / Right change the chosen row.
//
// Opening from the start view (OpenSettings) shows the settings alone: Back closes the menu.
// Settings changes go to `Hooks::settingsChanged` at once; a confirmed Quit calls
// `Hooks::quit`. Nothing here fails or logs.
#include <functional>
#include <memory>
#include <vector>

#include "game/menus/GameSettings.h"
#include "game/menus/MenuKey.h"
#include "game/menus/MenuWidgets.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class Engine;
class SceneObject;
}  // namespace platform
class SettingsScreen;

class PauseMenu {
public:
    enum class Page { Closed, Pause, ConfirmQuit, Settings };
    struct Hooks {
        std::function<void(const GameSettings&)> settingsChanged;
        std::function<void()> quit;
        // Raised when the menu opens (true) and closes (false).
        std::function<void(bool)> openChanged;
    };
    static constexpr int SORTING_ORDER = 1000;

    PauseMenu(platform::Engine& engine, const GameSettings& settings, Hooks hooks);
    ~PauseMenu();
    PauseMenu(const PauseMenu&) = delete;
    PauseMenu& operator=(const PauseMenu&) = delete;

    void Open();
    void OpenSettings();
    void Close();
    bool IsOpen() const { return _page != Page::Closed; }
    Page CurrentPage() const { return _page; }
    // The item the keyboard is on: an index into the page's buttons (settings: its row).
    int Selected() const;

    // Whether the start view's Settings button shows (while the menu is closed).
    void SetStartButtonShown(bool shown);
    bool StartButtonShown() const;

    // True when the menu used the event (the game must not see it).
    bool OnPointerDown(platform::Vector2 screenPoint);
    bool OnPointerUp(platform::Vector2 screenPoint);
    bool OnKey(MenuKey key);

    const GameSettings& Settings() const { return _settings; }
    // Settings changed elsewhere (the fullscreen key); an open settings page shows them.
    void SetSettings(const GameSettings& settings);
    ::SettingsScreen& SettingsScreen() { return *_settingsScreen; }
    // The root of the menus' canvas (tests look at what is shown).
    platform::SceneObject* Root() const { return _root.Get(); }

private:
    void Show(Page page);
    const std::vector<menus::MenuButton>* PageButtons() const;
    void Select(int index);
    bool Activate(const platform::Button* button);

    platform::Engine& _engine;
    GameSettings _settings;
    Hooks _hooks;
    Page _page = Page::Closed;
    bool _settingsAlone = false;  // opened from the start view
    int _selected = 0;
    platform::Ref<platform::SceneObject> _root;
    platform::Ref<platform::SceneObject> _pausePage;
    platform::Ref<platform::SceneObject> _confirmPage;
    std::vector<menus::MenuButton> _pauseButtons;
    std::vector<menus::MenuButton> _confirmButtons;
    menus::MenuButton _startButton;
    std::unique_ptr<::SettingsScreen> _settingsScreen;
    platform::Ref<platform::Button> _pressed;
};
