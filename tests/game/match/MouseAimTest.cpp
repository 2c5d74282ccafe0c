// Aiming with the mouse under the player's settings: the sensitivity and the inverted
// vertical aim scale the mouse's movement (touch stays as it is), and motion made before the
// start click or before a capture never turns the gun.
#include <gtest/gtest.h>

#include "game/menus/GameSettings.h"
#include "tests/game/match/MatchWorld.h"
#include "tests/support/CaseName.h"

using match::MatchWorld;

namespace {

struct SensitivityCase {
    std::string name;
    platform::PointerDevice device;
    float sensitivity;
    bool invert;
    platform::Vector2 expected;  // (pitch, yaw) offsets after 108 px right and 108 px up
};

class MouseAim : public ::testing::TestWithParam<SensitivityCase> {};

TEST_P(MouseAim, SettingsScaleTheMouseMovementOnly) {
    const SensitivityCase& c = GetParam();
    MatchWorld w;
    w.Load();
    GameSettings settings;
    settings.mouseSensitivity = c.sensitivity;
    settings.invertAim = c.invert;
    settings.ApplyMouse(w.Input());
    w.Input().SetVirtualPointer(c.device);
    w.Input().QueuePress({500.0f, 900.0f});
    w.Tick(2);  // the level starts; the "Player" map is on
    ASSERT_TRUE(InputManager::inputActions->Player().enabled());
    w.Input().QueuePointerMove({608.0f, 1008.0f});  // 108 px right and up, a tenth of 1080
    w.Tick();
    EXPECT_NEAR(w.Player()->GunRotationAngle().x, c.expected.x, 1e-4f);
    EXPECT_NEAR(w.Player()->GunRotationAngle().y, c.expected.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, MouseAim,
    ::testing::Values(
        SensitivityCase{"MouseDefault", platform::PointerDevice::Mouse, 1.0f, false, {-5.0f, 5.0f}},
        SensitivityCase{"MouseHalf", platform::PointerDevice::Mouse, 0.5f, false, {-2.5f, 2.5f}},
        SensitivityCase{"MouseDouble", platform::PointerDevice::Mouse, 2.0f, false, {-10.0f, 10.0f}},
        SensitivityCase{"MouseInverted", platform::PointerDevice::Mouse, 1.0f, true, {5.0f, 5.0f}},
        SensitivityCase{"MouseDoubleInverted", platform::PointerDevice::Mouse, 2.0f, true, {10.0f, 10.0f}},
        SensitivityCase{
            "TouchIgnoresSettings", platform::PointerDevice::Touchscreen, 2.0f, true, {-5.0f, 5.0f}}),
    testsupport::CaseName());

TEST(MouseAimMotion, MotionOnTheWayToTheStartClickIsNotApplied) {
    MatchWorld w;
    w.Load();
    w.Input().SetVirtualPointer(platform::PointerDevice::Mouse);
    // The pointer travels to the click within one frame: the level starts in that update.
    w.Input().QueuePointerMove({900.0f, 900.0f});
    w.Input().QueuePress();
    w.Tick();
    ASSERT_EQ(w.Manager().CurrentState(), GameState::Active);
    w.Tick();
    EXPECT_EQ(w.Player()->GunRotationAngle(), platform::Vector2(0.0f, 0.0f));
    // From the next update on the mouse aims.
    w.Input().QueuePointerMove({1008.0f, 900.0f});
    w.Tick();
    EXPECT_NEAR(w.Player()->GunRotationAngle().y, 5.0f, 1e-4f);
}

TEST(MouseAimMotion, DiscardedMotionNeverTurnsTheGunButThePointerStillMoves) {
    MatchWorld w;
    w.Load();
    w.Input().SetVirtualPointer(platform::PointerDevice::Mouse);
    w.Input().QueuePress({500.0f, 900.0f});
    w.Tick(2);
    // Motion queued while the window was away (or before the capture) is dropped at once.
    w.Input().QueueMouseMove({700.0f, 900.0f}, {200.0f, 0.0f});
    w.Input().QueuePointerMoveBy({50.0f, 50.0f});
    w.Input().DiscardQueuedMouseMotion();
    w.Tick();
    EXPECT_EQ(w.Player()->GunRotationAngle(), platform::Vector2(0.0f, 0.0f));
    EXPECT_EQ(w.Input().Mouse().Position(), platform::Vector2(750.0f, 950.0f));
}

}  // namespace
