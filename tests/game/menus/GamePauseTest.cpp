// What taking and letting go of the game pause does besides not ticking: the sound holds,
// a haptic pulse is cancelled, held buttons are let go, and motion queued during the pause is
// dropped. Several reasons hold it together; it runs again only when none is left.
#include <gtest/gtest.h>

#include <memory>

#include "game/menus/GamePause.h"
#include "native/HapticManager.h"
#include "native/IHapticNative.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"

namespace {

// Cancelling is the one call that leaves a trace; the other pulses do nothing.
struct CountingHaptics final : Ombrevale::Native::IHapticNative {
    bool HapticSupported() const override { return true; }
    void HapticSelection() override {}
    void HapticNotification(Ombrevale::Native::HapticNotificationType) override {}
    void HapticImpact(Ombrevale::Native::HapticImpactType) override {}
    void HapticCancel() override { ++cancels; }
    int cancels = 0;
};

class GamePauseTest : public ::testing::Test {
protected:
    // The test keeps its own pointer to the counter it hands to the manager, so it can read the
    // cancels later.
    GamePauseTest() : native(std::make_shared<CountingHaptics>()), pause(engine) {
        pause.SetHapticManager(std::make_shared<Ombrevale::Native::HapticManager>(true, native));
    }
    platform::InputSystem& Input() { return engine.Service<platform::InputSystem>(); }
    platform::Audio& Audio() { return engine.Service<platform::Audio>(); }

    // The order of these members matters: the pause is built on the engine and so must come after
    // it, which also means it is destroyed first.
    platform::Engine engine;
    std::shared_ptr<CountingHaptics> native;
    GamePause pause;
};

TEST_F(GamePauseTest, HoldingStopsTimeSoundAndHapticsAndLetsGoOfTheButton) {
    Input().SetVirtualPointer(platform::PointerDevice::Mouse);
    Input().QueuePress({100.0f, 100.0f});
    // Step() returns whether the game ran. The queued press reaches the mouse only through such a
    // step.
    EXPECT_TRUE(pause.Step(0.02f));
    ASSERT_TRUE(Input().Mouse().LeftButtonPressed());
    const float before = platform::Time::GameTime();

    // Holding works at once: the sound and the haptics are checked with no step in between.
    pause.Hold(GamePause::MENU, true);
    EXPECT_TRUE(Audio().Paused());
    EXPECT_EQ(native->cancels, 1);
    // Ten steps would add 0.2 s to the game time if they ran, so the exact comparison below would
    // notice even one.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(pause.Step(0.02f));
    EXPECT_EQ(platform::Time::GameTime(), before);

    pause.Hold(GamePause::MENU, false);
    EXPECT_FALSE(Audio().Paused());
    EXPECT_TRUE(pause.Step(0.02f));
    // No release was ever queued, so the button can only be up because the pause let go of it.
    EXPECT_FALSE(Input().Mouse().LeftButtonPressed()) << "the button held before the pause stayed down";
    EXPECT_GT(platform::Time::GameTime(), before);
}

TEST_F(GamePauseTest, TheGameRunsAgainOnlyWhenEveryReasonHasLetGo) {
    pause.Hold(GamePause::MENU, true);
    pause.Hold(GamePause::FOCUS, true);
    pause.Hold(GamePause::MENU, true);  // again: still one reason
    // Reasons are switched on and off, not counted: one release ends MENU although it was held
    // twice. What keeps the game paused now is FOCUS alone.
    pause.Hold(GamePause::MENU, false);
    EXPECT_TRUE(pause.Paused());
    EXPECT_TRUE(Audio().Paused());
    // The haptics are cancelled on the change from running to paused, so holding FOCUS on top adds
    // no second cancel.
    EXPECT_EQ(native->cancels, 1) << "a second reason is not a second pause";
    pause.Hold(GamePause::FOCUS, false);
    EXPECT_FALSE(pause.Paused());
    EXPECT_FALSE(Audio().Paused());
}

TEST_F(GamePauseTest, MotionQueuedWhilePausedIsDroppedOnResume) {
    Input().SetVirtualPointer(platform::PointerDevice::Mouse);
    pause.Step(0.02f);
    pause.Hold(GamePause::DEBUG_PANEL, true);
    // The position and the movement are queued as separate values. No step runs before the resume,
    // so the event is still waiting when the pause ends.
    Input().QueueMouseMove({300.0f, 300.0f}, {200.0f, 200.0f});
    pause.Hold(GamePause::DEBUG_PANEL, false);
    pause.Step(0.02f);
    // Just the movement is dropped: the delta is zero, while the pointer still arrives at its new
    // place.
    EXPECT_EQ(Input().Mouse().Delta(), platform::Vector2(0.0f, 0.0f));
    EXPECT_EQ(Input().Mouse().Position(), platform::Vector2(300.0f, 300.0f));
}

}  // namespace
