/*
 * Shows the settings as a table of rows, where a row pairs a function that changes a GameSettings
 * with one that prints its value. The screen edits its own copy: arrow buttons and keys end in
 * Change, which updates the copy, redraws and hands the whole struct to the owner. Show and Update
 * replace that copy without reporting a change. The selection runs over the rows and then Back,
 * whose index equals RowCount().
 */
#include "game/menus/SettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

// Distance between row centres; a row itself is 12 units less, so 80 high.
constexpr float ROW_HEIGHT = 92.0f;
constexpr float TOP = 380.0f;

// Steps by ten and stops at the ends: 95 goes up to 100, and 5 goes down to 0. A value between
// tens keeps its offset, so 55 becomes 65.
void StepPercent(int& value, int direction) { value = std::clamp(value + 10 * direction, 0, 100); }

std::string Percent(int value) { return std::to_string(value) + " %"; }
std::string OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

SettingsScreen::SettingsScreen(platform::SceneObject& parent, Changed onChanged, std::function<void()> onBack)
    : _onChanged(std::move(onChanged)), _onBack(std::move(onBack)) {
    platform::SceneObject& page = menus::MakeFill("SettingsPage", parent);
    page.AddComponent<platform::Image>().color = menus::DIM;
    _page = &page;
    platform::SceneObject& title =
        menus::MakeRect("SettingsTitle", page, {0.5f, 0.5f}, {0.0f, TOP + 120.0f}, {900.0f, 120.0f});
    menus::AddText(title, "Settings", 84);

    // The direction is ignored, so both arrows and Enter toggle the switch. The member pointer is
    // captured by value because the returned function outlives this constructor.
    const auto flip = [](bool GameSettings::*field) {
        return [field](GameSettings& s, int) { s.*field = !(s.*field); };
    };
    const auto percent = [](int GameSettings::*field) {
        return [field](GameSettings& s, int direction) { StepPercent(s.*field, direction); };
    };
    _rows.push_back({"Master volume", percent(&GameSettings::masterVolume),
                     [](const GameSettings& s) { return Percent(s.masterVolume); }});
    _rows.push_back({"Effects volume", percent(&GameSettings::effectsVolume),
                     [](const GameSettings& s) { return Percent(s.effectsVolume); }});
    _rows.push_back({"Music volume", percent(&GameSettings::musicVolume),
                     [](const GameSettings& s) { return Percent(s.musicVolume); }});
    _rows.push_back(
        {"Haptics", flip(&GameSettings::haptics), [](const GameSettings& s) { return OnOff(s.haptics); }});
    _rows.push_back({"Mouse sensitivity",
                     [](GameSettings& s, int direction) {
                         // Tenths are counted as whole numbers so that steps never drift.
                         const int tenths =
                             static_cast<int>(std::lround(s.mouseSensitivity * 10.0f)) + direction;
                         // The limits 1 and 50 are MIN_SENSITIVITY and MAX_SENSITIVITY in tenths
                         // and must change with them. A value between tenths is rounded first:
                         // 1.25 counts as 13, so a step up gives 1.4 and a step down 1.2.
                         s.mouseSensitivity = static_cast<float>(std::clamp(tenths, 1, 50)) / 10.0f;
                     },
                     [](const GameSettings& s) {
                         char text[16];
                         std::snprintf(text, sizeof text, "%.1f", s.mouseSensitivity);
                         return std::string(text);
                     }});
    _rows.push_back({"Invert vertical aim", flip(&GameSettings::invertAim),
                     [](const GameSettings& s) { return OnOff(s.invertAim); }});
    _rows.push_back({"Fullscreen", flip(&GameSettings::fullscreen),
                     [](const GameSettings& s) { return OnOff(s.fullscreen); }});
    _rows.push_back(
        {"Show FPS", flip(&GameSettings::showFps), [](const GameSettings& s) { return OnOff(s.showFps); }});

    // Runs after the table is complete and adds the visible parts to the rows. Row 0 sits at y 380
    // and row 7 at 380 - 7 * 92 = -264.
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        Row& row = _rows[i];
        const float y = TOP - ROW_HEIGHT * static_cast<float>(i);
        const std::string name = "SettingsRow" + std::to_string(i);
        platform::SceneObject& back =
            menus::MakeRect(name, page, {0.5f, 0.5f}, {0.0f, y}, {940.0f, ROW_HEIGHT - 12.0f});
        back.AddComponent<platform::Image>().color = menus::BUTTON;
        row.background = &back;
        // Anchored to the row's left edge: a centre at 230 with a width of 420 starts the text 20
        // units in.
        platform::SceneObject& label =
            menus::MakeRect(name + "Label", back, {0.0f, 0.5f}, {230.0f, 0.0f}, {420.0f, 70.0f});
        menus::AddText(label, row.label, 40).alignment = platform::TextAlignment::MiddleLeft;
        platform::SceneObject& value =
            menus::MakeRect(name + "Value", back, {0.5f, 0.5f}, {250.0f, 0.0f}, {200.0f, 70.0f});
        // Left empty until Refresh writes the value.
        row.value = &menus::AddText(value, "", 40);
        // The buttons capture the row's index, which Change checks against the table, and not a
        // reference into the vector.
        const int index = static_cast<int>(i);
        row.less = menus::MakeButton(name + "Less", back, {110.0f, 0.0f}, {80.0f, 70.0f}, "<",
                                     [this, index] { Change(index, -1); });
        row.more = menus::MakeButton(name + "More", back, {400.0f, 0.0f}, {80.0f, 70.0f}, ">",
                                     [this, index] { Change(index, +1); });
    }
    // Placed below the last row, with eight rows at 380 - 736 - 30 = -386, so it moves down when a
    // row is added.
    _back = menus::MakeButton("SettingsBack", page,
                              {0.0f, TOP - ROW_HEIGHT * static_cast<float>(_rows.size()) - 30.0f},
                              {420.0f, 90.0f}, "Back", [this] {
                                  if (_onBack) _onBack();
                              });
    page.SetActive(false);
}

void SettingsScreen::Show(const GameSettings& settings) {
    _settings = settings;
    _selected = 0;
    if (_page) _page->SetActive(true);
    Refresh();
}

// Unlike Show, keeps the selected row, so a change from outside does not move the keyboard's
// place.
void SettingsScreen::Update(const GameSettings& settings) {
    _settings = settings;
    Refresh();
}

void SettingsScreen::Hide() {
    if (_page) _page->SetActive(false);
}

bool SettingsScreen::Shown() const { return _page && _page->ActiveSelf(); }

std::string SettingsScreen::ValueText(int row) const {
    // Back's index is out of range here too and gives an empty text.
    if (row < 0 || row >= RowCount()) return {};
    return _rows[static_cast<std::size_t>(row)].shown(_settings);
}

void SettingsScreen::Change(int row, int direction) {
    if (row < 0 || row >= RowCount()) return;
    _rows[static_cast<std::size_t>(row)].change(_settings, direction);
    Refresh();
    // Called after the redraw, and also when a value was already at its limit and stayed the same.
    if (_onChanged) _onChanged(_settings);
}

void SettingsScreen::Select(int index) {
    const int count = RowCount() + 1;  // the rows and Back
    // With eight rows the count is 9: going up from row 0 gives -1, which wraps to 8 (Back), and 9
    // wraps to 0.
    _selected = (index % count + count) % count;
    Refresh();
}

void SettingsScreen::OnKey(MenuKey key) {
    // Back's index is not a row, so Left and Right skip it and Enter leaves the page.
    const bool onBack = _selected == RowCount();
    switch (key) {
        case MenuKey::Up:
            Select(_selected - 1);
            break;
        case MenuKey::Down:
            Select(_selected + 1);
            break;
        case MenuKey::Left:
            if (!onBack) Change(_selected, -1);
            break;
        case MenuKey::Right:
            if (!onBack) Change(_selected, +1);
            break;
        case MenuKey::Enter:
            if (onBack) {
                if (_onBack) _onBack();
            } else {
                // Enter acts like Right: it flips a switch, but raises a number one step and stops
                // at its maximum.
                Change(_selected, +1);
            }
            break;
        case MenuKey::Back:
            if (_onBack) _onBack();
            break;
    }
}

// Finds the button's owner by comparing pointers and returns false when it is not on this page.
bool SettingsScreen::Click(const platform::Button* button) {
    if (button == nullptr) return false;
    if (button == _back.button.Get()) {
        _back.onActivate();
        return true;
    }
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        const Row& row = _rows[i];
        const menus::MenuButton* hit = button == row.less.button.Get()   ? &row.less
                                       : button == row.more.button.Get() ? &row.more
                                                                         : nullptr;
        if (hit == nullptr) continue;
        // Set before the action, because the redraw inside Change then already highlights the
        // clicked row.
        _selected = static_cast<int>(i);
        hit->onActivate();
        return true;
    }
    return false;
}

// Rewrites the colours and value texts from _settings and _selected, so it has to run after either
// one changes.
void SettingsScreen::Refresh() {
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        Row& row = _rows[i];
        const bool selected = static_cast<int>(i) == _selected;
        if (row.background)
            row.background->GetComponent<platform::Image>()->color =
                selected ? platform::Color{0.30f, 0.36f, 0.48f, 0.95f} : menus::BUTTON;
        if (row.value) row.value->text = row.shown(_settings);
        row.less.SetSelected(selected);
        row.more.SetSelected(selected);
    }
    _back.SetSelected(_selected == RowCount());
}
