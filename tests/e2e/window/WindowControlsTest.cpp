// The player's controls in a real window, driven through SDL's own event queue as a player's
// keys and clicks arrive: Escape opens the pause menu (seen on the pixels) and the game stands
// still under it, F11 switches fullscreen, and the pointer is captured exactly while a level
// is played. Without a display every test skips.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/GameSession.h"
#include "app/WindowControls.h"
#include "app/WindowRunner.h"
#include "game/GameManager.h"
#include "game/menus/GamePause.h"
#include "game/menus/PauseMenu.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/debugpanel/gl/DebugPanel.h"
#include "platform/render/gl/FrameImage.h"
#include "platform/render/gl/GlWindow.h"
#include "platform/ui/Text.h"
#include "tests/e2e/window/WindowSession.h"

// Named, not anonymous: the folder builds as one unity source with the other window tests.
namespace windowcontrols {

using platform::FrameImage;

constexpr float frameTime = 1.0f / 60.0f;
constexpr int Seconds(float s) { return static_cast<int>(s * 60.0f); }

void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushClick(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Mean brightness (0..255) of the frame's pixels in a band of rows.
double MeanBrightness(const FrameImage& f, int y0, int y1) {
    double sum = 0.0;
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < f.width; x += 2) {
            const auto p = f.Pixel(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

class WindowControlsTest : public windowtest::WindowSession {
protected:
    void Open(bool hidden) {
        WindowRunSettings settings;
        settings.hidden = hidden;
        settings.frameTime = frameTime;
        WindowSession::Open("window-controls", settings);
        if (IsSkipped() || HasFatalFailure()) return;
        pause = std::make_unique<GamePause>(session->Engine());
        controls = std::make_unique<WindowControls>(*session, *runner->Window(), *pause);
        controls->Install();
        runner->SetControls(controls.get(), pause.get());
    }
    void TearDown() override {
        controls.reset();
        panel.reset();
        WindowSession::TearDown();
    }
    void ToStartView() {
        ASSERT_TRUE(RunUntil([] { return GameManager::Instance != nullptr; }, Seconds(20)));
        RunFor(Seconds(0.3f));
        ASSERT_EQ(GameManager::Instance->CurrentState(), GameState::Start);
    }

    std::unique_ptr<GamePause> pause;
    std::unique_ptr<WindowControls> controls;
    std::unique_ptr<platform::debugpanel::DebugPanel> panel;
};

TEST_F(WindowControlsTest, EscapeOpensThePauseOverlayAndTheGameStandsStillUnderIt) {
    Open(true);
    ToStartView();
    // A click in the middle of the window starts the level, as a player's would.
    PushClick(270, 600);
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance->CurrentState() == GameState::Active; }, Seconds(2)));
    RunFor(Seconds(1));
    const double playing = MeanBrightness(Shot("playing"), 0, 960);
    const float before = platform::Time::GameTime();
    const std::int64_t steps = session->Engine().PhysicsStepCount();

    PushKey(SDLK_ESCAPE);
    RunFor(Seconds(0.5f));
    ASSERT_EQ(controls->Menu().CurrentPage(), PauseMenu::Page::Pause);
    EXPECT_TRUE(pause->Paused());
    EXPECT_TRUE(session->Engine().Service<platform::Audio>().Paused());
    // Nothing of the game moved while the menu was drawn.
    EXPECT_EQ(platform::Time::GameTime(), before);
    EXPECT_EQ(session->Engine().PhysicsStepCount(), steps);
    const FrameImage& paused = Shot("paused");
    // The whole screen is dimmed ...
    EXPECT_LT(MeanBrightness(paused, 0, 960), playing * 0.6);
    // ... and "Paused" is written in white where its text lies.
    platform::SceneObject* title = platform::SceneObject::Find("PausedTitle");
    ASSERT_NE(title, nullptr);
    const platform::Rect r = title->GetComponent<platform::Text>()->ScreenRect();
    int white = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const auto p = paused.Pixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
        }
    EXPECT_GT(white, 300) << "no \"Paused\" on the overlay";

    // Down and Enter lead to the settings, Right turns the master volume up at once.
    PushKey(SDLK_DOWN);
    PushKey(SDLK_RETURN);
    RunFor(3);
    ASSERT_EQ(controls->Menu().CurrentPage(), PauseMenu::Page::Settings);
    PushKey(SDLK_RIGHT);
    RunFor(3);
    EXPECT_EQ(session->Engine().Service<platform::Audio>().Volume(platform::AudioGroup::Master), 90);
    EXPECT_EQ(platform::Prefs::GetInt("MasterVolume"), 90);
    platform::SceneObject* value = platform::SceneObject::Find("SettingsRow0Value");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetComponent<platform::Text>()->text, "90 %");
    Shot("settings");
    EXPECT_EQ(platform::Time::GameTime(), before) << "the settings page let the game run";
    PushKey(SDLK_ESCAPE);  // back to the pause page
    RunFor(3);
    ASSERT_EQ(controls->Menu().CurrentPage(), PauseMenu::Page::Pause);

    // Escape again resumes: the game moves on from where it stood.
    PushKey(SDLK_ESCAPE);
    RunFor(Seconds(0.5f));
    EXPECT_FALSE(controls->Menu().IsOpen());
    EXPECT_FALSE(pause->Paused());
    EXPECT_GT(platform::Time::GameTime(), before);
    EXPECT_FALSE(session->Engine().Service<platform::Audio>().Paused());
}

TEST_F(WindowControlsTest, F11AndAltEnterSwitchDesktopFullscreenAndTheChoiceIsKept) {
    Open(false);
    ToStartView();
    ASSERT_FALSE(runner->Window()->Fullscreen());
    PushKey(SDLK_F11);
    RunFor(Seconds(0.5f));
    EXPECT_TRUE(runner->Window()->Fullscreen());
    EXPECT_GT(platform::Screen::Width(), 540) << "the screen did not take the display's size";
    EXPECT_EQ(platform::Prefs::GetInt("Fullscreen"), 1);
    Shot("fullscreen");

    PushKey(SDLK_RETURN, KMOD_LALT);
    RunFor(Seconds(0.5f));
    EXPECT_FALSE(runner->Window()->Fullscreen());
    EXPECT_EQ(platform::Screen::Width(), 540);
    EXPECT_EQ(platform::Prefs::GetInt("Fullscreen", 1), 0);
}

TEST_F(WindowControlsTest, ThePointerIsCapturedExactlyWhileALevelIsPlayed) {
    Open(false);
    // SDL's offscreen driver (no display: EGL without X) has no pointer to capture.
    if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
        GTEST_SKIP() << "the video driver cannot capture the pointer: " << SDL_GetError();
    SDL_SetRelativeMouseMode(SDL_FALSE);
    ToStartView();
    EXPECT_FALSE(runner->Window()->RelativeMouse()) << "captured on the start view";
    PushClick(270, 600);
    ASSERT_TRUE(
        RunUntil([] { return GameManager::Instance->CurrentState() == GameState::Active; }, Seconds(2)));
    RunFor(3);
    EXPECT_TRUE(runner->Window()->RelativeMouse()) << "not captured while playing";
    PushKey(SDLK_p);
    RunFor(3);
    EXPECT_TRUE(controls->Menu().IsOpen());
    EXPECT_FALSE(runner->Window()->RelativeMouse()) << "still captured in the pause menu";
    PushKey(SDLK_p);
    RunFor(3);
    EXPECT_FALSE(controls->Menu().IsOpen());
    EXPECT_TRUE(runner->Window()->RelativeMouse()) << "not captured again after resuming";
}

TEST_F(WindowControlsTest, ClicksOnTheDebugPanelNeverReachTheGameAndTheGamePausesWhileItIsOpen) {
    Open(false);
    panel = platform::debugpanel::DebugPanel::Create(runner->Window()->SdlWindow(),
                                                     runner->Window()->GlContext());
    ASSERT_NE(panel, nullptr);
    panel->SetButtonShown(true);
    controls->SetDebugOverlay(
        {[this](const SDL_Event& e) { return panel->ProcessEvent(e); }, [this] { return panel->IsOpen(); }});
    runner->SetOverlay(nullptr, [this] { panel->Draw(); });
    ToStartView();

    // The corner button where it was drawn; a click on it lands there straight away, with no
    // hover first (as a fast hand or a touch does).
    int bx = -1, by = -1;
    for (int y = 0; y < 80 && bx < 0; ++y)
        for (int x = 539; x > 300 && bx < 0; --x)
            if (panel->OnButton(static_cast<float>(x), static_cast<float>(y))) {
                bx = x - 4;
                by = y + 4;
            }
    ASSERT_GE(bx, 0) << "the corner button was not drawn";
    PushClick(bx, by);
    RunFor(10);
    EXPECT_TRUE(panel->IsOpen());
    EXPECT_EQ(GameManager::Instance->CurrentState(), GameState::Start)
        << "the click on the button started the level";
    EXPECT_TRUE(pause->HeldFor(GamePause::DEBUG_PANEL));
    const float openedAt = platform::Time::GameTime();

    // While it is open, a click anywhere is the panel's, and the game stands still.
    PushClick(270, 600);
    RunFor(10);
    EXPECT_EQ(GameManager::Instance->CurrentState(), GameState::Start);
    EXPECT_EQ(platform::Time::GameTime(), openedAt);

    PushKey(SDLK_F1);
    RunFor(3);
    EXPECT_FALSE(panel->IsOpen());
    PushClick(270, 600);
    EXPECT_TRUE(RunUntil([] { return GameManager::Instance->CurrentState() == GameState::Active; }, 10));
}

}  // namespace windowcontrols
