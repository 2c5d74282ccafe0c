// Device events turned into action callbacks during the engine's input update.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/TestFiles.h"

using namespace platform;

namespace {

// One recorded callback: "Shoot performed 1", "Aim performed (5,3)".
struct Recorder {
    std::vector<std::string> calls;

    // Joins one listener to each of the three callbacks. They hold the address of this recorder,
    // so it must stay in place for as long as they can be called.
    void Watch(InputAction& action) {
        auto add = [this](const char* what) {
            // The inner lambda copies the label pointer, which stays valid because the labels are
            // string literals.
            return [this, what](const InputAction::CallbackContext& ctx) {
                std::string value;
                if (ctx.Control() == nullptr)
                    value = "-";
                else if (ctx.Control()->Kind() == InputControlKind::Button)
                    value = Num(ctx.ReadValue<float>());
                else {
                    // Anything that is not a button is read as a vector, which fits the pointer
                    // movement bound in these tests.
                    const Vector2 v = ctx.ReadValue<Vector2>();
                    value = "(" + Num(v.x) + "," + Num(v.y) + ")";
                }
                calls.push_back(ctx.Action().Name() + " " + what + " " + value);
            };
        };
        action.started.Join(add("started"));
        action.performed.Join(add("performed"));
        action.canceled.Join(add("canceled"));
    }
    // Hands over the record and leaves it empty, so the next comparison sees only what happened
    // since.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    static std::string Num(float f) {
        std::ostringstream s;
        // Stream output drops trailing zeros: 5.0f becomes "5", where std::to_string would give
        // "5.000000". The expected texts depend on this.
        s << f;
        return s.str();
    }
};

using Calls = std::vector<std::string>;

// Switches to one map the way the game does: nothing when it is on already, otherwise every
// map of the asset off and then this one on.
void EnableOnly(InputActionAsset& asset, InputActionMap& map) {
    if (map.Enabled()) return;
    // Has to come before Enable. The other way round it would switch the requested map off again,
    // as it covers the whole asset.
    asset.Disable();
    map.Enable();
}

class InputActionTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the asset is already loaded when its actions
    // are watched. A derived fixture passes false to choose its own actions.
    explicit InputActionTest(bool watchAll = true) {
        Log::SetConsoleEnabled(false);
        if (watchAll)
            for (InputAction& a : *asset) rec.Watch(a);
    }
    // One engine tick runs one input update, the point at which queued events become callbacks.
    void Frame() { engine.Tick(0.02f); }

    // The order of these members matters: the input system is fetched once an engine exists, and
    // the map references point into the asset declared above them.
    Engine engine;
    InputSystem& input = InputSystem::Current();
    std::unique_ptr<InputActionAsset> asset =
        InputActionAsset::FromJson(testsupport::ReadFixture("input/InputActions.json"));
    InputActionMap& player = *asset->FindActionMap("Player", true);
    InputActionMap& game = *asset->FindActionMap("Game", true);
    Recorder rec;
};

// Runs each of its tests once with the touch screen and once with the mouse behind the same
// pointer calls, so both must give the same callbacks.
class PointerTest : public InputActionTest, public ::testing::WithParamInterface<PointerDevice> {
protected:
    // Only the action under test is recorded: a mouse press also moves the mouse.
    PointerTest() : InputActionTest(false) { input.SetVirtualPointer(GetParam()); }
    void Watch(const char* action) { rec.Watch(*asset->FindAction(action, true)); }
};

const char* DeviceName(PointerDevice device) {
    switch (device) {
        case PointerDevice::Touchscreen:
            return "Touchscreen";
        case PointerDevice::Mouse:
            return "Mouse";
    }
    // Reached only for a value outside the enumerators, and keeps a return on every path.
    return "UnknownDevice";
}

INSTANTIATE_TEST_SUITE_P(Devices, PointerTest,
                         ::testing::Values(PointerDevice::Touchscreen, PointerDevice::Mouse),
                         testsupport::CaseName(&DeviceName));

}  // namespace

TEST_F(InputActionTest, NothingHappensWhileNoMapIsEnabled) {
    input.QueuePress({10, 10});
    input.QueuePointerMove({20, 30});
    input.QueueRelease();
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(input.EnabledMapCount(), 0u);
    // The events are used up although nobody listens, so they cannot fire later when a map is
    // enabled.
    EXPECT_EQ(input.QueuedEventCount(), 0u);
}

TEST_P(PointerTest, ButtonStartsAndPerformsOnPressAndCancelsOnRelease) {
    Watch("ScreenTouch");
    game.Enable();
    input.QueuePress({100, 200});
    EXPECT_TRUE(rec.calls.empty()) << "callbacks wait for the input update";
    Frame();
    // A button action reports both steps in the update that sees the press.
    EXPECT_EQ(rec.Take(), (Calls{"ScreenTouch started 1", "ScreenTouch performed 1"}));
    Frame();
    EXPECT_TRUE(rec.calls.empty()) << "holding is not a new press";
    input.QueueRelease();
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"ScreenTouch canceled 0"}));

    // A press and a release between two updates still make a whole click.
    input.QueuePress({5, 5});
    input.QueueRelease();
    Frame();
    EXPECT_EQ(rec.Take(),
              (Calls{"ScreenTouch started 1", "ScreenTouch performed 1", "ScreenTouch canceled 0"}));
}

TEST_P(PointerTest, PassThroughPerformsOnEveryChangeWithOneThenZero) {
    Watch("Shoot");
    player.Enable();
    input.QueuePress({100, 200});
    Frame();
    // A pass-through action has no started or canceled around its changes. The release below
    // arrives as performed with 0.
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 1"}));
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    input.QueueRelease();
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 0"}));

    // Both changes fall into one update and are still reported separately and in order.
    input.QueuePress();
    input.QueueRelease();
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 1", "Shoot performed 0"}));
}

TEST_P(PointerTest, ValuePerformsWithTheMovementSinceTheLastUpdate) {
    Watch("Aim");
    // Puts the pointer at (100,100) before the map is on, so the later movement has a known
    // starting point.
    input.QueuePress({100, 100});
    Frame();
    player.Enable();
    Frame();
    EXPECT_TRUE(rec.calls.empty()) << "movement is never held state";

    input.QueuePointerMove({105, 103});
    Frame();
    // From (100,100) to (105,103) is (5,3). Started comes along because the action was at rest.
    EXPECT_EQ(rec.Take(), (Calls{"Aim started (5,3)", "Aim performed (5,3)"}));
    // Several moves in one frame add up to one movement.
    input.QueuePointerMove({104, 110});
    input.QueuePointerMoveBy({-1, 1});
    Frame();
    // The first move goes from (105,103) to (104,110), which is (-1,7). The relative move adds
    // (-1,1), giving (-2,8).
    EXPECT_EQ(rec.Take(), (Calls{"Aim performed (-2,8)"}));
    // The same movement again is still new movement.
    input.QueuePointerMoveBy({-1, 1});
    Frame();
    input.QueuePointerMoveBy({-1, 1});
    Frame();
    // Two frames with equal values give two calls, so the action does not compare a movement with
    // the previous one. Started is absent since no still frame lay between them.
    EXPECT_EQ(rec.Take(), (Calls{"Aim performed (-1,1)", "Aim performed (-1,1)"}));
    // A still frame brings the movement back to rest.
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"Aim canceled (0,0)"}));
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(asset->FindAction("Aim")->ReadValue<Vector2>(), Vector2(0, 0));
}

TEST_F(InputActionTest, MouseMovementAimsWithoutAButtonAndTouchMovementNeedsATouch) {
    player.Enable();
    input.QueueMouseMove({10, 10});
    input.QueueMouseMove({13, 14});
    Frame();
    // The mouse begins at (0,0), so the two moves together make (13,14), and no button is needed.
    EXPECT_EQ(rec.Take(), (Calls{"Aim started (13,14)", "Aim performed (13,14)"}));
    EXPECT_EQ(input.Mouse().Position(), Vector2(13, 14));
    EXPECT_EQ(input.Mouse().Delta(), Vector2(13, 14));
    // Relative motion as the window reports it.
    input.QueueMouseMove({13, 14}, {2, -1});
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"Aim performed (2,-1)"}));
    Frame();
    // Throws away the cancel from the still frame, so the check below sees only the effect of the
    // touch.
    rec.Take();

    input.QueueTouch(TouchPhase::Moved, {50, 50});  // no finger on the screen
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(input.Touchscreen().Delta(), Vector2(0, 0));
}

TEST_F(InputActionTest, HeldPressIsSeenAtTheNextUpdateAfterEnable) {
    input.QueuePress({100, 100});
    Frame();
    player.Enable();
    EXPECT_TRUE(rec.calls.empty());
    Frame();
    // Shoot asks for an initial state check, so a press that began before Enable is reported once.
    // Aim stays silent because nothing moved.
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 1"}));
    Frame();
    EXPECT_TRUE(rec.calls.empty()) << "the initial check runs once";

    // Without the initial check a held press is not a press.
    game.Enable();
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    input.QueueRelease();
    Frame();
    // ScreenTouch never started for this press, as its initial check is off, so the release gives
    // it nothing to cancel.
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 0"}));
}

TEST_F(InputActionTest, TouchThatStartsTheLevelKeepsShooting) {
    // The start flow: the first touch switches to the player map from inside its callback.
    asset->FindAction("ScreenTouch")->started.Join([&](const auto&) { EnableOnly(*asset, player); });
    EnableOnly(*asset, game);
    input.QueuePress({300, 400});
    Frame();
    // The listener turns the game map off while started is being delivered. The action is canceled
    // at once, and performed no longer follows.
    EXPECT_EQ(rec.Take(), (Calls{"ScreenTouch started 1", "ScreenTouch canceled 0"}));
    EXPECT_TRUE(player.Enabled());
    EXPECT_FALSE(game.Enabled());

    input.QueuePointerMove({310, 400});
    Frame();
    // The finger is still down, so the initial check of the player map reports Shoot first. The
    // move from (300,400) to (310,400) then gives Aim (10,0).
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 1", "Aim started (10,0)", "Aim performed (10,0)"}));
    input.QueueRelease();
    Frame();
    // The release frame has no movement, so Aim comes to rest in the same update.
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 0", "Aim canceled (0,0)"}));
}

TEST_F(InputActionTest, PressAfterEnableInTheSameFrameIsNotReportedTwice) {
    player.Enable();
    input.QueuePress({1, 1});
    Frame();
    Frame();
    // The press could be seen twice, as an event and by the initial check that Enable asks for. It
    // must count once.
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 1"}));
}

TEST_F(InputActionTest, SwitchingMapsNeverLeavesTwoEnabled) {
    EnableOnly(*asset, game);
    EXPECT_TRUE(game.Enabled());
    EXPECT_FALSE(player.Enabled());

    // Both on by hand: asking for the map that is on changes nothing, not even the other.
    player.Enable();
    // The game map is already on, so EnableOnly returns before it disables anything and both maps
    // stay enabled.
    EnableOnly(*asset, game);
    EXPECT_TRUE(game.Enabled());
    EXPECT_TRUE(player.Enabled());
    asset->Disable();

    // The list asks for player twice in a row, so the early return is covered along with real
    // switches.
    for (InputActionMap* next : {&player, &game, &player, &player, &game}) {
        EnableOnly(*asset, *next);
        EXPECT_TRUE(next->Enabled());
        EXPECT_EQ(input.EnabledMapCount(), 1u);
        // The two bools add up as integers, so 1 means exactly one map is on.
        EXPECT_EQ(player.Enabled() + game.Enabled(), 1);
    }
}

TEST_F(InputActionTest, DisablingCancelsWhatIsInProgressAndStopsInput) {
    game.Enable();
    player.Enable();
    input.QueuePress({1, 1});
    Frame();
    rec.Take();
    game.Disable();
    player.Disable();
    // The cancels arrive from Disable itself, without another frame, and in the order the maps
    // were switched off. Shoot gets canceled here, though an ordinary release would be performed
    // with 0.
    EXPECT_EQ(rec.Take(), (Calls{"ScreenTouch canceled 0", "Shoot canceled 0"}));
    EXPECT_EQ(asset->FindAction("Shoot")->Phase(), InputActionPhase::Disabled);
    input.QueueRelease();
    Frame();
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(InputActionTest, DeviceListAndBindingMaskChooseTheBindings) {
    player.Enable();
    // Limits the whole asset to the mouse, so bindings on other devices stop responding.
    asset->SetDevices(std::vector<const InputDevice*>{&input.Mouse()});
    input.QueuePress({1, 1});  // the touch screen
    Frame();
    EXPECT_TRUE(rec.calls.empty());
    // Lets go of the touch screen, so that the press further down is a new change.
    input.QueueRelease();
    Frame();

    // An empty optional lifts the device limit, which leaves the binding mask as the only filter.
    asset->SetDevices(std::nullopt);
    InputBinding mask;
    mask.path = "<Touchscreen>/Press";
    player.SetBindingMask(mask);
    input.QueueMouseButton(true);
    input.QueueMouseButton(false);
    input.QueuePress({1, 1});
    Frame();
    // The mouse click gives nothing because its binding fails the mask, so the only call comes
    // from the touch press.
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 1"}));
}

TEST_F(InputActionTest, ThrowingListenerIsLoggedAndInputCarriesOn) {
    LogCapture log;
    InputAction& shoot = *asset->FindAction("Shoot");
    // The word template is needed because the type of ctx depends on the lambda's auto parameter.
    // The call throws, as a button value cannot be read as a vector.
    shoot.performed.Join([](const auto& ctx) { ctx.template ReadValue<Vector2>(); });  // wrong type
    player.Enable();
    input.QueuePress({1, 1});
    input.QueuePointerMove({4, 5});
    Frame();
    // The recorder's calls and the Aim action are untouched by the failure. Aim moves from (1,1)
    // to (4,5), which is (3,4).
    EXPECT_EQ(rec.Take(), (Calls{"Shoot performed 1", "Aim started (3,4)", "Aim performed (3,4)"}));
    EXPECT_TRUE(
        log.Contains("Input action 'Shoot' performed callback failed: Cannot read a Vector2 from control "
                     "'/Touchscreen/primaryTouch/press' of action 'Shoot': it holds a button value",
                     LogLevel::Error));
}

TEST_F(InputActionTest, EventsQueuedInsideACallbackWaitForTheNextUpdate) {
    game.Enable();
    bool released = false;
    asset->FindAction("ScreenTouch")->started.Join([&](const auto&) {
        // The flag makes sure that only one release is queued, however often started is called.
        if (!released) input.QueueRelease();
        released = true;
    });
    input.QueuePress({1, 1});
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"ScreenTouch started 1", "ScreenTouch performed 1"}));
    // The release from the callback is still waiting, so the screen counts as pressed after this
    // update.
    EXPECT_TRUE(input.Touchscreen().Pressed());
    Frame();
    EXPECT_EQ(rec.Take(), (Calls{"ScreenTouch canceled 0"}));
}

TEST_F(InputActionTest, PointerEventsAndPerUpdateFlagsSeeAClickWithinOneFrame) {
    std::vector<PointerEvent::Kind> kinds;
    input.pointerEvents.Join([&](const PointerEvent& e) { kinds.push_back(e.kind); });
    input.QueuePress({40, 50});
    input.QueueRelease();
    Frame();
    EXPECT_EQ(kinds, (std::vector{PointerEvent::Kind::Down, PointerEvent::Kind::Up}));
    // Both flags are set for the same update, so a quick click is visible even to code that only
    // polls once per frame.
    EXPECT_TRUE(input.Touchscreen().WasPressedThisUpdate());
    EXPECT_TRUE(input.Touchscreen().WasReleasedThisUpdate());
    EXPECT_EQ(input.Touchscreen().Position(), Vector2(40, 50));
    Frame();
    // The flags describe one update and are cleared by the next.
    EXPECT_FALSE(input.Touchscreen().WasPressedThisUpdate());
}

// Uses no fixture, because the test itself has to decide when an engine begins and ends.
TEST(InputActionEngineTest, MapOutlivingItsEngineFallsBackToDisabled) {
    Log::SetConsoleEnabled(false);
    auto asset = InputActionAsset::FromJson(testsupport::ReadFixture("input/InputActions.json"));
    InputActionMap& game = *asset->FindActionMap("Game");
    {
        Engine engine;
        game.Enable();
        EXPECT_TRUE(game.Enabled());
    }
    // The map remains usable after its engine is gone and no longer counts as enabled.
    EXPECT_FALSE(game.Enabled());

    LogCapture log;
    game.Enable();
    // Without an engine, Enable logs an error and leaves the map off; it does not throw.
    EXPECT_FALSE(game.Enabled());
    EXPECT_TRUE(log.Contains("Cannot enable action map 'Game': no engine is running", LogLevel::Error));

    Engine next;
    // The same map works with a second engine, with no need to load the asset again.
    game.Enable();
    int starts = 0;
    asset->FindAction("ScreenTouch")->started.Join([&](const auto&) { ++starts; });
    InputSystem::Current().QueuePress({1, 1});
    next.Tick(0.02f);
    EXPECT_EQ(starts, 1);
}

TEST_F(InputActionTest, CallbackMayDestroyAnotherAsset) {
    // An old action set replaced from inside a callback of the new one.
    auto old = InputActionAsset::FromJson(testsupport::ReadFixture("input/InputActions.json"));
    old->FindActionMap("Player")->Enable();
    int oldShots = 0;
    old->FindAction("Shoot")->performed.Join([&](const auto&) { ++oldShots; });
    // Destroys the other asset while the input system is in the middle of an update in which both
    // have enabled maps.
    asset->FindAction("ScreenTouch")->started.Join([&](const auto&) { old.reset(); });
    game.Enable();
    input.QueuePress({1, 1});
    input.QueueRelease();
    Frame();
    Frame();
    EXPECT_EQ(old, nullptr);
    // The old map was enabled first and sees the press before it is destroyed. Its Shoot would
    // also perform on the release, making 2.
    EXPECT_EQ(oldShots, 1) << "the release reached nothing of the destroyed set";
    // Only the game map is left; destroying an asset takes its enabled maps off the count.
    EXPECT_EQ(input.EnabledMapCount(), 1u);
    EXPECT_EQ(rec.Take(),
              (Calls{"ScreenTouch started 1", "ScreenTouch performed 1", "ScreenTouch canceled 0"}));
}

TEST_F(InputActionTest, UnknownControlIsWarnedOnceAndAnEnabledMapCannotBeEdited) {
    LogCapture log;
    // A map can be built in code and used without belonging to an asset.
    InputActionMap map("Menu");
    map.AddAction("Select", InputActionType::Button);
    map.AddBinding("<Keyboard>/space", "Select");
    map.AddBinding("<Mouse>/leftButton", "select");  // action names ignore case
    map.Enable();
    map.Disable();
    map.Enable();
    // The map was enabled twice, yet the warning appears once. An unmatched binding does not stop
    // the map from being enabled.
    EXPECT_EQ(log.Count("Input binding '<Keyboard>/space' of action 'Select' matches no control"), 1);

    EXPECT_THROW(map.AddBinding("<Mouse>/delta", "Select"), std::invalid_argument);
    EXPECT_THROW(map.AddAction("Back", InputActionType::Button), std::invalid_argument);
    // Both rejected edits leave the map as it was, with its two bindings.
    EXPECT_EQ(map.Bindings().size(), 2u);

    int starts = 0;
    map.FindAction("Select", true)->started.Join([&](const auto&) { ++starts; });
    input.QueueMouseButton(true);
    Frame();
    // The mouse binding works next to the unmatched one, and its lower-case "select" led to the
    // right action.
    EXPECT_EQ(starts, 1);
}
