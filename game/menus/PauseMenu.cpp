/*
 * Builds the menu pages hidden in the constructor and afterwards only switches which one is
 * active. Page changes go through Show, which also drops a pending press and tells the owner when
 * the menu opens or closes. A pointer press and its release must agree on one button before
 * Activate runs its action, while Enter runs the selected button's action directly. The settings
 * page keeps its own selection and reports back through two callbacks.
 */
#include "game/menus/PauseMenu.h"

#include "game/StateChecksum.h"
#include "game/menus/SettingsScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

PauseMenu::PauseMenu(platform::Engine& engine, const GameSettings& settings, Hooks hooks)
    : _engine(engine), _settings(settings), _hooks(std::move(hooks)) {
    platform::SceneObject& root = platform::SceneObject::Create("Menus", &engine.Scenes().PersistentScene());
    // Only windows with the player's controls have the menus: a replay need not.
    root.tag = StateChecksum::OUTSIDE_GAME_TAG;
    root.AddComponent<platform::RectTransform>();
    auto& canvas = root.AddComponent<platform::Canvas>();
    canvas.referenceResolution = {1080.0f, 1920.0f};
    // Between following the width and the height, so the pages fit portrait and landscape.
    canvas.matchWidthOrHeight = 0.5f;
    canvas.sortingOrder = SORTING_ORDER;
    _root = &root;

    platform::SceneObject& pause = menus::MakeFill("PausePage", root);
    pause.AddComponent<platform::Image>().color = menus::DIM;
    _pausePage = &pause;
    menus::AddText(menus::MakeRect("PausedTitle", pause, {0.5f, 0.5f}, {0.0f, 330.0f}, {900.0f, 160.0f}),
                   "Paused", 120);
    _pauseButtons.push_back(menus::MakeButton("ResumeButton", pause, {0.0f, 120.0f}, {520.0f, 110.0f},
                                              "Resume", [this] { Close(); }));
    _pauseButtons.push_back(menus::MakeButton("SettingsButton", pause, {0.0f, -20.0f}, {520.0f, 110.0f},
                                              "Settings", [this] { Show(Page::Settings); }));
    _pauseButtons.push_back(menus::MakeButton("QuitButton", pause, {0.0f, -160.0f}, {520.0f, 110.0f}, "Quit",
                                              [this] { Show(Page::ConfirmQuit); }));

    platform::SceneObject& confirm = menus::MakeFill("ConfirmQuitPage", root);
    confirm.AddComponent<platform::Image>().color = menus::DIM;
    _confirmPage = &confirm;
    menus::AddText(menus::MakeRect("ConfirmTitle", confirm, {0.5f, 0.5f}, {0.0f, 200.0f}, {900.0f, 140.0f}),
                   "Quit the game?", 84);
    // "Stay" comes first, so that Enter pressed twice by accident does not quit.
    _confirmButtons.push_back(menus::MakeButton("StayButton", confirm, {0.0f, 20.0f}, {520.0f, 110.0f},
                                                "Stay", [this] { Show(Page::Pause); }));
    _confirmButtons.push_back(
        menus::MakeButton("ConfirmQuitButton", confirm, {0.0f, -120.0f}, {520.0f, 110.0f}, "Quit", [this] {
            if (_hooks.quit) _hooks.quit();
        }));

    // The first callback stores the new settings before raising the hook, so Settings() is already
    // current when the owner reacts. The second is Back, whose target depends on how the page was
    // opened.
    _settingsScreen = std::make_unique<::SettingsScreen>(
        root,
        [this](const GameSettings& changed) {
            _settings = changed;
            if (_hooks.settingsChanged) _hooks.settingsChanged(_settings);
        },
        [this] {
            if (_settingsAlone)
                Close();
            else
                Show(Page::Pause);
        });

    _startButton = menus::MakeButton("StartSettingsButton", root, {0.0f, 0.0f}, {300.0f, 100.0f}, "Settings",
                                     [this] { OpenSettings(); });
    // Moves the button from the centre to the top left corner. With its size of 300 by 100, the
    // centre at (190, -80) leaves 40 units free on the left and 30 above.
    auto* startRect = _startButton.object->GetComponent<platform::RectTransform>();
    startRect->anchorMin = startRect->anchorMax = {0.0f, 1.0f};
    startRect->anchoredPosition = {190.0f, -80.0f};

    // Hidden directly and not through Show, so openChanged is not raised during construction.
    pause.SetActive(false);
    confirm.SetActive(false);
    _startButton.object->SetActive(false);
}

PauseMenu::~PauseMenu() {
    if (platform::SceneObject* root = _root.Get()) platform::SceneObject::Destroy(root);
}

// Shows one page and hides the others. The old open state is read before _page changes, so the
// hook fires on Closed to Pause but not on Pause to Settings.
void PauseMenu::Show(Page page) {
    const bool wasOpen = IsOpen();
    _page = page;
    if (_pausePage) _pausePage->SetActive(page == Page::Pause);
    if (_confirmPage) _confirmPage->SetActive(page == Page::ConfirmQuit);
    if (page == Page::Settings)
        _settingsScreen->Show(_settings);
    else
        _settingsScreen->Hide();
    // Opening hides the start button, but closing does not bring it back: the owner has to call
    // SetStartButtonShown again.
    if (_startButton.object && page != Page::Closed) _startButton.object->SetActive(false);
    // A press begun on the old page must not activate anything on the new one.
    _pressed.Reset();
    // Has no effect for Closed and Settings, which have no button list here.
    Select(0);
    // Comes last, so the owner finds the menu in its final state and may call back into it.
    if (wasOpen != IsOpen() && _hooks.openChanged) _hooks.openChanged(IsOpen());
}

void PauseMenu::Open() {
    // Cleared even when a page is already open: settings that were opened alone stay on screen,
    // but their Back then leads to the pause page.
    _settingsAlone = false;
    if (_page == Page::Closed) Show(Page::Pause);
}

void PauseMenu::OpenSettings() {
    // Has to be read before Show overwrites _page.
    _settingsAlone = _page == Page::Closed;
    Show(Page::Settings);
}

void PauseMenu::Close() {
    _settingsAlone = false;
    Show(Page::Closed);
}

// Does not raise settingsChanged, so the owner can pass in its own change without being called
// back.
void PauseMenu::SetSettings(const GameSettings& settings) {
    _settings = settings;
    if (_page == Page::Settings) _settingsScreen->Update(settings);
}

void PauseMenu::SetStartButtonShown(bool shown) {
    // A request made while the menu is open hides the button and is not remembered for later.
    if (_startButton.object) _startButton.object->SetActive(shown && !IsOpen());
}

bool PauseMenu::StartButtonShown() const { return _startButton.object && _startButton.object->ActiveSelf(); }

const std::vector<menus::MenuButton>* PauseMenu::PageButtons() const {
    switch (_page) {
        case Page::Pause:
            return &_pauseButtons;
        case Page::ConfirmQuit:
            return &_confirmButtons;
        default:
            return nullptr;
    }
}

int PauseMenu::Selected() const { return _page == Page::Settings ? _settingsScreen->Selected() : _selected; }

void PauseMenu::Select(int index) {
    const auto* buttons = PageButtons();
    if (buttons == nullptr || buttons->empty()) return;
    const int count = static_cast<int>(buttons->size());
    // Wraps at both ends, also for negative indexes: with 3 buttons, -1 gives (-1 + 3) % 3 = 2,
    // and 3 gives 0.
    _selected = (index % count + count) % count;
    for (int i = 0; i < count; ++i) (*buttons)[static_cast<std::size_t>(i)].SetSelected(i == _selected);
}

// Runs the action of a button that is currently on offer and returns false for a button of another
// page or of the game.
bool PauseMenu::Activate(const platform::Button* button) {
    if (button == nullptr) return false;
    if (StartButtonShown() && button == _startButton.button.Get()) {
        _startButton.onActivate();
        return true;
    }
    if (_page == Page::Settings) return _settingsScreen->Click(button);
    if (const auto* buttons = PageButtons()) {
        for (const menus::MenuButton& b : *buttons) {
            if (b.button.Get() != button) continue;
            // Copied: the action may change the page and with it the list.
            const auto action = b.onActivate;
            action();
            return true;
        }
    }
    return false;
}

bool PauseMenu::OnPointerDown(platform::Vector2 screenPoint) {
    platform::Button* hit = _engine.Service<platform::UiSystem>().ButtonAt(screenPoint);
    bool mine = false;
    // Climbs from the hit button to the top of its tree; only a button below the menu root counts
    // as the menu's own.
    for (const platform::Transform* t = hit != nullptr ? &hit->SceneObject().Transform() : nullptr;
         t != nullptr; t = t->Parent())
        if (_root && t == &_root->Transform()) mine = true;
    // A press on a foreign button or on empty space clears the ref, so the following release
    // activates nothing.
    _pressed = mine ? hit : nullptr;
    return IsOpen() || mine;
}

bool PauseMenu::OnPointerUp(platform::Vector2 screenPoint) {
    // Remembered before the action runs: releasing on Resume closes the menu, so IsOpen() is false
    // by the return, yet the game must still not see this release.
    const bool wasMine = _pressed.Get() != nullptr;
    platform::Button* pressed = _pressed.Get();
    _pressed.Reset();
    if (pressed != nullptr && _engine.Service<platform::UiSystem>().ButtonAt(screenPoint) == pressed)
        Activate(pressed);
    return IsOpen() || wasMine;
}

bool PauseMenu::OnKey(MenuKey key) {
    if (_page == Page::Closed) return false;
    if (_page == Page::Settings) {
        _settingsScreen->OnKey(key);
        return true;
    }
    // Only Pause and ConfirmQuit get this far. Both have filled lists and Show has reset _selected
    // to 0, so the Enter case needs no null or range check.
    const auto* buttons = PageButtons();
    switch (key) {
        case MenuKey::Up:
            Select(_selected - 1);
            break;
        case MenuKey::Down:
            Select(_selected + 1);
            break;
        case MenuKey::Enter: {
            // Copied for the same reason as in Activate.
            const auto action = (*buttons)[static_cast<std::size_t>(_selected)].onActivate;
            action();
            break;
        }
        case MenuKey::Back:
            if (_page == Page::ConfirmQuit)
                Show(Page::Pause);
            else
                Close();
            break;
        // Left and Right do nothing here but still count as used.
        default:
            break;
    }
    return true;
}
