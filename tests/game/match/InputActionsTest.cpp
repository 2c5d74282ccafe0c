// The game's action asset and the shared set's map switching.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/InputActions.h"
#include "game/InputManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"

namespace {

class InputActionsTest : public ::testing::Test {
protected:
    InputActionsTest() { platform::Log::SetConsoleEnabled(false); }
    // The shared set is static and would outlast the test. This body runs before the engine member
    // is destroyed, so the set is released while the engine still exists.
    ~InputActionsTest() override { InputManager::inputActions.reset(); }
    platform::Engine engine;
};

TEST_F(InputActionsTest, EmbeddedAssetIsTheAuthoredOne) {
    std::ifstream in(GROWER_FIXTURES_DIR "/input/InputActions.json");
    std::stringstream text;
    text << in.rdbuf();
    // Both texts are parsed before comparing, so differences in spacing or key order do not
    // matter.
    EXPECT_EQ(nlohmann::json::parse(InputActions::AssetJson()), nlohmann::json::parse(text.str()));

    InputActions actions;
    EXPECT_EQ(actions.asset()->Name(), "InputActions");
    ASSERT_EQ(actions.asset()->ActionMaps().size(), 2u);
    EXPECT_EQ(actions.Player().Get().Name(), "Player");
    EXPECT_EQ(actions.Game().Get().Id(), "02cae58b-3070-47a8-a648-80613771226e");
    EXPECT_EQ(actions.Player().Aim().Type(), platform::InputActionType::Value);
    EXPECT_EQ(actions.Player().Shoot().Type(), platform::InputActionType::PassThrough);
    EXPECT_EQ(actions.Game().ScreenTouch().Type(), platform::InputActionType::Button);
    EXPECT_TRUE(actions.Player().Shoot().InitialStateCheck());
    EXPECT_FALSE(actions.Game().ScreenTouch().InitialStateCheck());
    // Looking an action up by its id must return the very object that the typed accessor gives,
    // not an equal copy.
    EXPECT_EQ(actions.FindAction("cc97814d-91f7-4540-8b54-38b6133ad161"), &actions.Player().Aim());
    EXPECT_FALSE(actions.Player().enabled());
    EXPECT_FALSE(actions.Game().enabled());
    // Walking the set must reach the actions of both maps: Aim and Shoot from Player, and
    // ScreenTouch from Game.
    int count = 0;
    for (platform::InputAction& a : actions) count += actions.Contains(a) ? 1 : 0;
    EXPECT_EQ(count, 3);
}

TEST_F(InputActionsTest, EnableActionMapKeepsOneMapOnAndIgnoresTheMapAlreadyOn) {
    // Adding the component fills the shared set at once, with no tick needed.
    platform::SceneObject::Create("Input").AddComponent<InputManager>();
    ASSERT_NE(InputManager::inputActions, nullptr);
    InputActions& a = *InputManager::inputActions;
    InputManager::EnableActionMap(a.Game().Get());
    EXPECT_TRUE(a.Game().enabled());
    InputManager::EnableActionMap(a.Player().Get());
    EXPECT_TRUE(a.Player().enabled());
    EXPECT_FALSE(a.Game().enabled());
    // Both on (enabled directly): asking for the map already on changes nothing.
    a.Game().Enable();
    InputManager::EnableActionMap(a.Game().Get());
    EXPECT_TRUE(a.Player().enabled());
    EXPECT_TRUE(a.Game().enabled());
}

TEST_F(InputActionsTest, ANewManagerReplacesTheSharedSet) {
    platform::SceneObject::Create("Input").AddComponent<InputManager>();
    // Kept only to compare addresses; the set it points to may be gone once the second manager
    // exists.
    InputActions* first = InputManager::inputActions.get();
    platform::SceneObject::Create("Input 2").AddComponent<InputManager>();
    EXPECT_NE(InputManager::inputActions.get(), first);
}

// Writes each callback down as text, so a test can compare which calls came and in which order.
// The value of Shoot is read only in the performed phase.
struct Receiver : InputActions::IPlayerActions, InputActions::IGameActions {
    std::vector<std::string> calls;
    void OnAim(const InputActions::CallbackContext& c) override { calls.push_back("aim"); }
    void OnShoot(const InputActions::CallbackContext& c) override {
        calls.push_back(c.Performed() ? "shoot " + std::to_string(static_cast<int>(c.ReadValue<float>()))
                                      : "shoot");
    }
    void OnScreenTouch(const InputActions::CallbackContext& c) override {
        calls.push_back(c.Started() ? "touch started" : c.Performed() ? "touch performed" : "touch canceled");
    }
};

TEST_F(InputActionsTest, SetCallbacksMovesEveryCallbackToTheNewReceiver) {
    InputActions actions;
    Receiver first, second;
    actions.Player().SetCallbacks(&first);
    actions.Game().SetCallbacks(&first);
    // Replaces the receiver for Player only; first keeps the callbacks of Game.
    actions.Player().SetCallbacks(&second);
    actions.Game().Enable();
    actions.Player().Enable();
    auto& input = platform::InputSystem::Current();
    input.QueuePress({10.0f, 10.0f});
    // Queued input reaches the callbacks during the next tick.
    engine.Tick(0.02f);
    input.QueueRelease();
    engine.Tick(0.02f);
    // The pass-through Shoot reports press and release both as performed, with the values 1 and 0,
    // while the button goes through started, performed and canceled.
    EXPECT_EQ(second.calls, (std::vector<std::string>{"shoot 1", "shoot 0"}));
    EXPECT_EQ(first.calls, (std::vector<std::string>{"touch started", "touch performed", "touch canceled"}));
    // A null receiver only removes the old one, so the next press must leave its list at two
    // entries.
    actions.Player().SetCallbacks(nullptr);
    input.QueuePress({10.0f, 10.0f});
    engine.Tick(0.02f);
    EXPECT_EQ(second.calls.size(), 2u);
}

}  // namespace
