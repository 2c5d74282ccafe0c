// The pause menu and the settings screen without a window: keys and pointer presses as the
// window hands them over, the pages they lead to, Quit asking once, and settings changes
// reported at once.
#include <gtest/gtest.h>

#include <vector>

#include "game/menus/PauseMenu.h"
#include "game/menus/SettingsScreen.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace {

using Page = PauseMenu::Page;

class PauseMenuTest : public ::testing::Test {
protected:
    PauseMenuTest() {
        PauseMenu::Hooks hooks;
        hooks.quit = [this] { ++quits; };
        hooks.settingsChanged = [this](const GameSettings& s) { changes.push_back(s); };
        hooks.openChanged = [this](bool open) { openings.push_back(open); };
        menu = std::make_unique<PauseMenu>(engine, GameSettings{}, hooks);
    }
    void Keys(std::initializer_list<MenuKey> keys) {
        for (MenuKey k : keys) menu->OnKey(k);
    }
    // The centre of a named object's rect on screen.
    static platform::Vector2 CentreOf(const char* name) {
        platform::SceneObject* o = platform::SceneObject::Find(name);
        EXPECT_NE(o, nullptr) << name;
        return o->GetComponent<platform::Image>()->ScreenRect().Center();
    }
    bool Click(platform::Vector2 p) {
        const bool down = menu->OnPointerDown(p);
        return menu->OnPointerUp(p) && down;
    }

    platform::Engine engine;
    std::unique_ptr<PauseMenu> menu;
    int quits = 0;
    std::vector<GameSettings> changes;
    std::vector<bool> openings;
};

TEST_F(PauseMenuTest, QuitAsksOnceAndStayIsTheSafeChoice) {
    menu->Open();
    ASSERT_EQ(menu->CurrentPage(), Page::Pause);
    Keys({MenuKey::Down, MenuKey::Down, MenuKey::Enter});  // Quit
    EXPECT_EQ(menu->CurrentPage(), Page::ConfirmQuit);
    EXPECT_EQ(quits, 0);
    Keys({MenuKey::Enter});  // the question starts on Stay
    EXPECT_EQ(menu->CurrentPage(), Page::Pause);
    Keys({MenuKey::Up, MenuKey::Enter});  // Up from Resume wraps to Quit
    EXPECT_EQ(menu->CurrentPage(), Page::ConfirmQuit);
    Keys({MenuKey::Back});
    EXPECT_EQ(menu->CurrentPage(), Page::Pause);
    EXPECT_EQ(quits, 0);
    Keys({MenuKey::Up, MenuKey::Enter, MenuKey::Down, MenuKey::Enter});
    EXPECT_EQ(quits, 1);
}

TEST_F(PauseMenuTest, ResumeAndBackCloseTheMenuAndReportIt) {
    menu->Open();
    menu->Open();            // already open: no second report
    Keys({MenuKey::Enter});  // Resume
    EXPECT_FALSE(menu->IsOpen());
    menu->Open();
    Keys({MenuKey::Back});
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_EQ(openings, (std::vector<bool>{true, false, true, false}));
    // Closed, the menu takes no keys: they belong to the game.
    EXPECT_FALSE(menu->OnKey(MenuKey::Enter));
}

TEST_F(PauseMenuTest, SettingsChangeWithTheArrowKeysAndAreReportedAtOnce) {
    menu->Open();
    Keys({MenuKey::Down, MenuKey::Enter});  // Settings
    ASSERT_EQ(menu->CurrentPage(), Page::Settings);
    Keys({MenuKey::Right});  // master volume 80 -> 90
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.back().masterVolume, 90);
    Keys({MenuKey::Right, MenuKey::Right});  // held at 100
    EXPECT_EQ(changes.back().masterVolume, 100);
    Keys({MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Down, MenuKey::Left});  // sensitivity
    EXPECT_FLOAT_EQ(changes.back().mouseSensitivity, 0.9f);
    EXPECT_EQ(menu->SettingsScreen().ValueText(4), "0.9");
    for (int i = 0; i < 20; ++i) Keys({MenuKey::Left});
    EXPECT_FLOAT_EQ(changes.back().mouseSensitivity, 0.1f);
    Keys({MenuKey::Down, MenuKey::Enter});  // invert: a switch flips on Enter
    EXPECT_TRUE(changes.back().invertAim);
    EXPECT_EQ(menu->SettingsScreen().ValueText(5), "On");
    // Earlier changes are kept in each report.
    EXPECT_EQ(changes.back().masterVolume, 100);
    Keys({MenuKey::Back});
    EXPECT_EQ(menu->CurrentPage(), Page::Pause);
    EXPECT_EQ(menu->Settings().masterVolume, 100);
}

TEST_F(PauseMenuTest, AClickActivatesOnlyWhenPressAndReleaseLandOnTheSameButton) {
    menu->Open();
    const platform::Vector2 resume = CentreOf("ResumeButton");
    // Pressed on Resume, released on Quit: nothing happens, but the game sees neither.
    EXPECT_TRUE(menu->OnPointerDown(resume));
    EXPECT_TRUE(menu->OnPointerUp(CentreOf("QuitButton")));
    EXPECT_EQ(menu->CurrentPage(), Page::Pause);
    // A press on the dimmed screen beside the buttons is the menu's too.
    EXPECT_TRUE(Click({20.0f, 20.0f}));
    EXPECT_EQ(menu->CurrentPage(), Page::Pause);
    EXPECT_TRUE(Click(CentreOf("SettingsButton")));
    EXPECT_EQ(menu->CurrentPage(), Page::Settings);
    EXPECT_TRUE(Click(CentreOf("SettingsRow0More")));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes.back().masterVolume, 90);
    EXPECT_TRUE(Click(CentreOf("SettingsBack")));
    EXPECT_TRUE(Click(resume));
    EXPECT_FALSE(menu->IsOpen());
}

TEST_F(PauseMenuTest, TheStartViewButtonOpensTheSettingsAloneAndKeepsItsPressFromTheGame) {
    menu->SetStartButtonShown(true);
    // A press elsewhere is the game's (it starts the level).
    EXPECT_FALSE(menu->OnPointerDown({540.0f, 900.0f}));
    EXPECT_FALSE(menu->OnPointerUp({540.0f, 900.0f}));
    const platform::Vector2 button = CentreOf("StartSettingsButton");
    EXPECT_TRUE(Click(button));
    EXPECT_EQ(menu->CurrentPage(), Page::Settings);
    EXPECT_FALSE(menu->StartButtonShown()) << "the button hides while the settings show";
    Keys({MenuKey::Back});
    EXPECT_FALSE(menu->IsOpen()) << "back from the start view's settings closes the menu";
    // Hidden (the level runs), the button takes no press.
    menu->SetStartButtonShown(false);
    EXPECT_FALSE(menu->OnPointerDown(button));
}

}  // namespace
