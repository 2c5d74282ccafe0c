#pragma once
// The settings page: one row per player setting (master, effects and music volume, haptics,
// mouse sensitivity, inverted vertical aim, fullscreen, frame rate) and a Back button, drawn
// with the engine's UI over a dimmed screen.
//
// Each row shows its label, its value and "<" / ">" buttons. With the keyboard, Up and Down
// choose a row, Left and Right change it, Enter steps it forward (a switch flips), and Back
// (or Enter on Back) leaves. Volumes step by 10 within 0..100, the sensitivity by 0.1 within
// 0.1..5; switches flip either way. Every change is handed at once to `onChanged` with the
// whole new settings; the screen itself stores nothing.
#include <functional>
#include <string>
#include <vector>

#include "game/menus/GameSettings.h"
#include "game/menus/MenuKey.h"
#include "game/menus/MenuWidgets.h"
#include "platform/core/Ref.h"

namespace platform {
class Button;
class SceneObject;
class Text;
}  // namespace platform

class SettingsScreen {
public:
    using Changed = std::function<void(const GameSettings&)>;
    // Builds the page, hidden, under `parent`.
    SettingsScreen(platform::SceneObject& parent, Changed onChanged, std::function<void()> onBack);
    // Its buttons call back into it.
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    void Show(const GameSettings& settings);
    void Hide();
    // New values from elsewhere; the keyboard stays on its row.
    void Update(const GameSettings& settings);
    bool Shown() const;

    void OnKey(MenuKey key);
    // A click on one of this page's buttons; false when it is none of them.
    bool Click(const platform::Button* button);

    const GameSettings& Settings() const { return _settings; }
    // The row the keyboard is on (the last index is Back).
    int Selected() const { return _selected; }
    int RowCount() const { return static_cast<int>(_rows.size()); }
    // What a row shows as its value ("80 %", "On", "1.5").
    std::string ValueText(int row) const;
    platform::SceneObject* Page() const { return _page.Get(); }

private:
    struct Row {
        std::string label;
        std::function<void(GameSettings&, int direction)> change;
        std::function<std::string(const GameSettings&)> shown;
        platform::Ref<platform::SceneObject> background{};
        platform::Ref<platform::Text> value{};
        menus::MenuButton less{};
        menus::MenuButton more{};
    };
    void Change(int row, int direction);
    void Select(int index);
    void Refresh();

    platform::Ref<platform::SceneObject> _page;
    std::vector<Row> _rows;
    menus::MenuButton _back;
    GameSettings _settings;
    int _selected = 0;
    Changed _onChanged;
    std::function<void()> _onBack;
};
