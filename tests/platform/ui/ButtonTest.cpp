/*
 * Loads a scene from JSON and clicks its buttons through the input queue, checking what the click
 * calls and how the button looks. A press is resolved against the graphics under the pointer, the
 * button raises its click, and the click calls methods that the scene names by component type and
 * method. Input is queued first and takes effect in a later engine tick, so the tests run a frame
 * before they read a result. The component that receives the calls keeps a list of them, which
 * serves as the record of clicks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/SceneReader.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/CaseName.h"

namespace {

// Receives the calls that the scene file names. Reflect ties the string "OnContinue" to the member
// function, and the registration below makes the type known by name; without either, the scene's
// call could not be resolved.
class UiTestViews final : public platform::Component {
public:
    static void Reflect(platform::Fields<UiTestViews>& f) {
        f.Method("OnContinue", &UiTestViews::OnContinue);
    }
    void OnContinue() { calls.push_back("OnContinue"); }
    std::vector<std::string> calls;
};

}  // namespace

GROWER_REGISTER_TYPE(UiTestViews)

namespace {

// The fixture's "Continue" button covers x 340..740, y 560..760 on the 1080 x 1920 screen.
constexpr platform::Vector2 onButton{540.0f, 660.0f};
// Shares its x with onButton, but y 1200 lies well outside 560..760.
constexpr platform::Vector2 offButton{540.0f, 1200.0f};

class ButtonTest : public ::testing::Test {
public:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        engine.Scenes().SetSceneReader(
            [](int, platform::Scene& scene) {
                // The scene index is ignored, so the same fixture file is read whatever index is
                // asked for.
                return platform::SceneReader::ReadFile(GROWER_FIXTURES_DIR "/platform/ui/Buttons.json",
                                                       scene);
            },
            1);
        engine.Scenes().LoadScene(0);
        engine.Tick(0.02f);
        views = Object("Views")->GetComponent<UiTestViews>();
        ASSERT_NE(views, nullptr);
        // The scene holds a button with bad calls on purpose, so an empty log here also shows that
        // those are reported on a click and not at load. A fatal failure in SetUp keeps the test
        // body from running with a null views.
        ASSERT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    }
    // Finds inactive objects too, which the tests need to switch "Cover" on. An unknown name gives
    // null, and callers use the result unchecked, so names must match the fixture file.
    platform::SceneObject* Object(const std::string& name) {
        for (const auto& o : engine.Scenes().GetActiveScene()->Objects())
            if (o->name == name) return o.get();
        return nullptr;
    }
    // Gives the press, the move and the release a frame of their own. The release carries no
    // position, so the pointer has to be moved to the release point beforehand.
    void PressAndRelease(platform::Vector2 press, platform::Vector2 release) {
        auto& input = platform::InputSystem::Current();
        input.QueuePress(press);
        engine.Tick(0.02f);
        input.QueuePointerMove(release);
        engine.Tick(0.02f);
        input.QueueRelease();
        engine.Tick(0.02f);
    }

    platform::Engine engine;
    platform::LogCapture log;
    UiTestViews* views = nullptr;
};

TEST_F(ButtonTest, ClickReachesTheMethodTheSceneNamesThenCodeListeners) {
    std::vector<std::string>& calls = views->calls;
    // Joined after the scene has loaded, and expected to run after the method the scene names.
    Object("Continue")->GetComponent<platform::Button>()->onClick.Join([&calls] {
        calls.push_back("listener");
    });
    // The press lands on the label's text: the button above it takes the click.
    PressAndRelease(onButton, onButton + platform::Vector2(150.0f, 90.0f));
    // The release point is (690, 750), still inside the button though far from the press, so
    // movement within it does not cancel the click.
    EXPECT_EQ(calls, (std::vector<std::string>{"OnContinue", "listener"}));
}

struct ClickCase {
    const char* name;
    // Changes the loaded scene or the input device before the press; null leaves both as they are.
    std::function<void(ButtonTest&)> arrange;
    platform::Vector2 press;
    platform::Vector2 release;
    int clicks;
};

class ButtonClickCases : public ButtonTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickCases, PressAndReleaseInsideClickOnce) {
    const ClickCase& c = GetParam();
    // A std::function built from nullptr is empty, and calling it would throw.
    if (c.arrange) c.arrange(*this);
    PressAndRelease(c.press, c.release);
    EXPECT_EQ(static_cast<int>(views->calls.size()), c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickCases,
    ::testing::Values(ClickCase{"Inside", nullptr, onButton, onButton, 1},
                      ClickCase{"ReleasedOutside", nullptr, onButton, offButton, 0},
                      ClickCase{"PressedOutside", nullptr, offButton, onButton, 0},
                      ClickCase{"WithTheMouse",
                                [](ButtonTest&) {
                                    platform::InputSystem::Current().SetVirtualPointer(
                                        platform::PointerDevice::Mouse);
                                },
                                onButton, onButton, 1},
                      ClickCase{"CoveredByAnImage", [](ButtonTest& t) { t.Object("Cover")->SetActive(true); },
                                onButton, onButton, 0},
                      ClickCase{"CoverIgnoresPresses",
                                [](ButtonTest& t) {
                                    // The same cover that blocks the press in the case above lets
                                    // it through once it is no raycast target.
                                    t.Object("Cover")->SetActive(true);
                                    t.Object("Cover")->GetComponent<platform::Graphic>()->raycastTarget =
                                        false;
                                },
                                onButton, onButton, 1},
                      ClickCase{"Inactive", [](ButtonTest& t) { t.Object("Continue")->SetActive(false); },
                                onButton, onButton, 0},
                      ClickCase{"NotInteractable",
                                [](ButtonTest& t) {
                                    t.Object("Continue")->GetComponent<platform::Button>()->interactable =
                                        false;
                                },
                                onButton, onButton, 0}),
    testsupport::CaseName());

TEST_F(ButtonTest, MisconfiguredCallsAreLoggedAndTheRestStillRun) {
    // Calls the click directly, with no pointer and no frame, so what is logged comes from this
    // call alone.
    Object("Broken")->GetComponent<platform::Button>()->Click();
    // One of the button's calls is valid; it must run although the others fail.
    EXPECT_EQ(views->calls.size(), 1u);
    EXPECT_TRUE(log.Contains("Button 'Broken': 'UiTestViews' has no method 'NoSuchMethod'",
                             platform::LogLevel::Error));
    EXPECT_TRUE(
        log.Contains("Button 'Broken': no component 'UiTestViews' on 'Canvas'", platform::LogLevel::Error));
    EXPECT_TRUE(
        log.Contains("Button 'Broken': unknown component type 'NoSuchType'", platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("Button 'Broken': the target of UiTestViews.OnContinue is missing",
                             platform::LogLevel::Error));
}

// Hover and press tint the button's image from its authored colour, and let go of it after.
TEST_F(ButtonTest, LookFollowsHoverAndPress) {
    platform::SceneObject* button = Object("Continue");
    auto* image = button->GetComponent<platform::Image>();
    // Red at 0.5 leaves room for the brighter hover tint: 0.5 x 1.15 is 0.575, still below 1.
    image->color = {0.5f, 0.4f, 0.2f, 1.0f};
    button->SetActive(false);  // the authored colour is taken when the button is enabled
    button->SetActive(true);
    const platform::Color authored = image->color;
    auto& input = platform::InputSystem::Current();
    // A mouse can hover without being pressed, which the steps below rely on.
    input.SetVirtualPointer(platform::PointerDevice::Mouse);
    // Runs the frame that consumes the input queued just before, then returns the tint as a ratio
    // to the authored red. Pressed, 0.36 / 0.5 gives 0.72.
    auto look = [&] {
        engine.Tick(0.02f);
        return image->color.r / authored.r;
    };
    input.QueuePointerMove(offButton);
    EXPECT_FLOAT_EQ(look(), 1.0f);
    input.QueuePointerMove(onButton);
    EXPECT_FLOAT_EQ(look(), 1.15f) << "hovered";
    input.QueuePress(onButton);
    EXPECT_FLOAT_EQ(look(), 0.72f) << "pressed";
    input.QueuePointerMove(offButton);
    EXPECT_FLOAT_EQ(look(), 1.0f) << "held, but the pointer left it";
    input.QueuePointerMove(onButton);
    EXPECT_FLOAT_EQ(look(), 0.72f) << "back over it, still held";
    input.QueueRelease();
    EXPECT_FLOAT_EQ(look(), 1.15f) << "released over it: clicked, and hovered again";
    // Leaving the button and coming back while held still counts as one click.
    EXPECT_EQ(views->calls.size(), 1u);
    // No input is queued for this change; the next frame alone must remove the hover tint.
    button->GetComponent<platform::Button>()->interactable = false;
    EXPECT_FLOAT_EQ(look(), 1.0f) << "not interactable";
    EXPECT_FLOAT_EQ(image->color.g, authored.g);
}

// A finger only hovers while it is down.
TEST_F(ButtonTest, ALiftedFingerLeavesNoHover) {
    auto* image = Object("Continue")->GetComponent<platform::Image>();
    // Read before any input, so it holds the untinted colour.
    const platform::Color authored = image->color;
    PressAndRelease(onButton, onButton);
    engine.Tick(0.02f);
    EXPECT_EQ(Object("Continue")->GetComponent<platform::Button>()->State(), platform::ButtonState::Normal);
    EXPECT_EQ(image->color, authored);
}

TEST_F(ButtonTest, DrawListFollowsTheHierarchy) {
    std::vector<platform::Graphic*> draw;
    platform::UiSystem::Current().CollectDrawList(draw);
    std::vector<std::string> names;
    for (auto* g : draw) names.push_back(g->SceneObject().name);
    // A parent is drawn before its child, and the inactive "Cover" is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Continue", "Label"}));
    Object("Cover")->SetActive(true);
    // The vector still holds two entries from the first call; a size of 3 and not 5 shows that it
    // is refilled rather than appended to.
    platform::UiSystem::Current().CollectDrawList(draw);
    ASSERT_EQ(draw.size(), 3u);
    EXPECT_EQ(draw.back()->SceneObject().name, "Cover");
}

}  // namespace
