#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../NativeFixture.h"
#include "native/HapticManager.h"
#include "native/ScreenManager.h"
#include "native/samples/IsHapticsSupported.h"
#include "native/samples/LoadScene.h"
#include "native/samples/ShowScreenAttribute.h"
#include "native/samples/TestHaptic.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/support/Authoring.h"
#include "tests/support/CaseName.h"

using namespace Ombrevale::Native;
using namespace Ombrevale::Native::Samples;
using platform::SceneObject;

namespace {

class Samples : public NativeFixture {
protected:
    // An object with a text and the sample, fields authored as a scene file would.
    template <class T>
    T& MakeSample(platform::Text*& text, const char* textField = nullptr, nlohmann::json extra = {},
                  const char* extraField = nullptr) {
        // The text and the sample sit on the same object, so a field that refers to `o` is enough
        // to reach the text. The caller gets the text through the out parameter and the sample as
        // a reference; both live in the object.
        platform::SceneObject& o = platform::SceneObject::Create("Sample");
        text = &o.AddComponent<platform::Text>();
        T& sample = o.AddComponent<T>();
        if (textField) testsupport::AuthorRef(sample, textField, o);
        if (extraField) testsupport::Author(sample, extraField, extra);
        return sample;
    }
};

}  // namespace

TEST_F(Samples, HapticsSupportTextFollowsTheDevice) {
    for (bool supported : {false, true}) {
        // Set before the manager is made, so the answer is right whether it is asked for at
        // construction or later. Every pass makes its own object, text and manager, so nothing
        // carries over from the unsupported case.
        java.hapticSupported = supported;
        platform::Text* text = nullptr;
        auto& sample = MakeSample<IsHapticsSupported>(text, "_hapticsSupportedText");
        sample.Construct(std::make_shared<HapticManager>(true));
        engine.Tick(frameTime);
        EXPECT_EQ(text->text, std::string("Haptics Supported on Device: ") + (supported ? "True" : "False"));
    }
}

struct AttributeCase {
    const char* name;
    int attribute;
    // The full text expected after the first frame or, for a number that names no attribute, the
    // text that was there before.
    std::string shown;
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one that comes through Samples.
class ScreenAttributes : public Samples, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(ScreenAttributes, ShowsTheValueReadOnceOnTheFirstFrame) {
    java.width = 1080;
    java.height = 2400;
    java.scale = 2.75f;
    platform::Text* text = nullptr;
    auto& sample = MakeSample<ShowScreenAttribute>(text, "_screenAttributeText");
    {
        // Read as a scene file would: a number the enum does not name is taken, with a warning.
        platform::LogCapture log;
        const platform::TypeInfo* info = platform::TypeRegistry::Of<ShowScreenAttribute>();
        platform::ReadContext ctx("test", true);
        // Writing through the registered field, not the member, sends the raw number through the
        // same enum check that a file's value gets.
        info->FindField("_screenAttribute")
            ->Read(info->ObjectOf(static_cast<platform::Component&>(sample)),
                   nlohmann::json(GetParam().attribute), ctx);
        // The attributes 0, 1 and 2 have names, so only the case with 7 expects a warning, and
        // exactly one.
        const bool named = GetParam().attribute <= 2;
        EXPECT_EQ(ctx.WarningCount(), named ? 0 : 1);
        if (!named) {
            EXPECT_TRUE(log.Contains("test: unknown enum value " + std::to_string(GetParam().attribute)));
        }
    }
    // A known starting text, so that the case with 7 can show that the sample wrote nothing.
    text->text = "unchanged";
    sample.Construct(std::make_shared<ScreenManager>());
    engine.Tick(frameTime);
    EXPECT_EQ(text->text, GetParam().shown);
    // All three device values change, so a sample that read again on the second frame would show
    // 100 or 1 whichever attribute it has.
    java.height = 100;
    java.width = 100;
    java.scale = 1.0f;
    engine.Tick(frameTime);
    EXPECT_EQ(text->text, GetParam().shown);  // not followed afterwards
}

// The device reports a scale of 2.75, which the manager rounds to 3 before the sample shows it.
INSTANTIATE_TEST_SUITE_P(Native, ScreenAttributes,
                         ::testing::Values(AttributeCase{"Height", 0, "Screen Height: 2400"},
                                           AttributeCase{"Width", 1, "Screen Width: 1080"},
                                           AttributeCase{"ScaleFactorRounded", 2, "Screen Scale Factor: 3"},
                                           AttributeCase{"UnknownLeavesTheText", 7, "unchanged"}),
                         testsupport::CaseName());

TEST_F(Samples, RepetitionsPulseEveryFrameUntilStopped) {
    // Passed to the manager in place of the device. It lists the requests themselves, so the
    // counts below are per frame and not per vibration played.
    auto native = std::make_shared<RecordingHapticNative>();
    platform::SceneObject& o = platform::SceneObject::Create("Buttons");
    auto& test = o.AddComponent<TestHaptic>();
    test.Construct(std::make_shared<HapticManager>(true, native));

    test.StopHapticImpact();  // stop without start: nothing
    test.StopHapticNotification();
    // Invoked by its registered name, the way a button's call finds it, so the test also covers
    // the registration.
    EXPECT_TRUE(platform::TypeRegistry::Invoke(test, "HapticImpactHeavy"));  // a button entry
    engine.Tick(frameTime);
    engine.Tick(frameTime);
    EXPECT_EQ(native->requests, (std::vector<std::string>{"impact 2", "impact 2"}));

    // A second start of the family ends the first: one request per frame, of the new kind.
    native->requests.clear();
    // The heavy repetition from above is still running here. If this start did not end it, "impact
    // 2" would appear in the list beside "impact 0".
    test.HapticImpact(0);
    test.HapticNotification(2);  // the other family runs beside it
    engine.Tick(frameTime);
    EXPECT_EQ(native->requests, (std::vector<std::string>{"impact 0", "notification 2"}));

    native->requests.clear();
    // Stopping one family must leave the other alone: the notification goes on in the next frame.
    test.StopHapticImpact();
    engine.Tick(frameTime);
    EXPECT_EQ(native->requests, (std::vector<std::string>{"notification 2"}));
    EXPECT_FALSE(test.ImpactRepeating());
    EXPECT_TRUE(test.NotificationRepeating());

    // Destroying the component ends what is still repeating.
    SceneObject::Destroy(&o);
    // The list is cleared only after this tick, so a pulse sent while the object is being removed
    // does not count. The tick after it must add nothing.
    engine.Tick(frameTime);
    native->requests.clear();
    engine.Tick(frameTime);
    EXPECT_TRUE(native->requests.empty());
}

TEST_F(Samples, CooldownTurnsARepetitionIntoOnePulsePerWindow) {
    platform::SceneObject& o = platform::SceneObject::Create("Buttons");
    auto& test = o.AddComponent<TestHaptic>();
    test.Construct(std::make_shared<HapticManager>(true));
    test.HapticImpactLight();
    // The stop falls between the fourth pulse at about 195 ms and a fifth that would be due at
    // about 260 ms. Running on to 400 ms shows that no late pulse follows the stop.
    AdvanceTo(200);
    test.StopHapticImpact();
    AdvanceTo(400);
    // A light impact and its cooldown last 65 ms: pulses at about 0, 65, 130 and 195 ms.
    EXPECT_EQ(java.Vibrations(), (std::vector<std::string>(4, "vibrate 20 40")));
}

TEST_F(Samples, TwoSelectionTicksWithin55MillisecondsPlayOne) {
    platform::SceneObject& o = platform::SceneObject::Create("Buttons");
    auto& test = o.AddComponent<TestHaptic>();
    test.Construct(std::make_shared<HapticManager>(true));
    test.HapticSelect();
    // The select at 50 ms is inside the window opened at 0 and is dropped; the one at 60 ms is
    // past it and plays. A dropped select must not restart the window, or it would last until 105
    // ms and block the third as well.
    AdvanceTo(50);
    test.HapticSelect();
    AdvanceTo(60);
    test.HapticSelect();
    EXPECT_EQ(java.Vibrations().size(), 2u);
}

TEST_F(Samples, WithoutHapticSupportTheButtonsProduceNothing) {
    java.hapticSupported = false;
    platform::SceneObject& o = platform::SceneObject::Create("Buttons");
    auto& test = o.AddComponent<TestHaptic>();
    test.Construct(std::make_shared<HapticManager>(true));
    test.HapticSelect();
    test.HapticImpactMedium();
    test.HapticNotificationWarning();
    // The impact and the notification repeat, so 300 ms gives them 60 frames in which a vibration
    // would show.
    AdvanceTo(300);
    EXPECT_TRUE(java.Vibrations().empty());
}

TEST_F(Samples, LoadSceneButtonsLoadAndUnloadByBuildIndex) {
    engine.Scenes().SetSceneReader(
        [](int index, platform::Scene& scene) {
            // Takes the place of scene files: a requested index gets a scene with one object, and
            // the load counts as successful.
            platform::SceneObject::Create("Object " + std::to_string(index), &scene);
            return true;
        },
        3);
    platform::SceneObject& holder = platform::SceneObject::Create("Loader");
    holder.AddComponent<LoadScene>();
    auto& loader = *holder.GetComponent<LoadScene>();
    // A normal load removes the scenes that are open. The holder has to outlast them, because
    // `loader` is used again after the first load.
    platform::SceneObject::DontDestroyOnLoad(holder);

    loader.LoadSceneNormal(1);
    engine.Tick(frameTime);
    ASSERT_NE(engine.Scenes().GetActiveScene(), nullptr);
    EXPECT_EQ(engine.Scenes().GetActiveScene()->buildIndex, 1);

    // An additive load keeps what is open, so scenes 1 and 2 must both be found after the tick.
    EXPECT_TRUE(platform::TypeRegistry::Invoke(loader, "LoadSceneAdditive2"));
    engine.Tick(frameTime);
    EXPECT_NE(engine.Scenes().GetSceneByBuildIndex(1), nullptr);
    EXPECT_NE(engine.Scenes().GetSceneByBuildIndex(2), nullptr);

    loader.UnloadScene(2);
    loader.UnloadScene(0);  // not loaded: nothing happens
    engine.Tick(frameTime);
    engine.Tick(frameTime);
    EXPECT_EQ(engine.Scenes().GetSceneByBuildIndex(2), nullptr);
    EXPECT_NE(engine.Scenes().GetSceneByBuildIndex(1), nullptr);

    // Back to a normal load: scene 1, which survived the unloading of scene 2, must now go as
    // scene 0 becomes the active one.
    loader.LoadSceneNormal(0);
    engine.Tick(frameTime);
    EXPECT_EQ(engine.Scenes().GetSceneByBuildIndex(1), nullptr);
    EXPECT_EQ(engine.Scenes().GetActiveScene()->buildIndex, 0);
}

TEST_F(Samples, SamplesSceneWiresEverySampleToItsText) {
    platform::Application::SetAssetsPath(GROWER_ASSETS_DIR);
    platform::LogCapture log;
    platform::Scene& scene = engine.Scenes().CreateScene("Samples", 2);
    ASSERT_TRUE(platform::SceneReader::ReadFile("scenes/Samples.json", scene));
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    EXPECT_EQ(scene.contextInstallers, (std::vector<std::string>{"NativeInstaller"}));
    std::vector<ShowScreenAttribute*> attributes;
    std::vector<platform::Button*> buttons;
    for (platform::SceneObject* root : scene.GetRootObjects()) {
        root->GetComponentsInChildren(attributes, true);
        root->GetComponentsInChildren(buttons, true);
    }
    EXPECT_EQ(attributes.size(), 3u);
    // Every button calls a method its target declares.
    ASSERT_FALSE(buttons.empty());
    // A call stores its component type and method as names, so a misspelt one would otherwise show
    // up only when the button is pressed. Both are looked up in the type registry here.
    for (platform::Button* b : buttons)
        for (const auto& call : b->onClick.calls) {
            ASSERT_TRUE(call.target) << b->SceneObject().name;
            const platform::TypeInfo* type = platform::TypeRegistry::Find(call.component);
            ASSERT_NE(type, nullptr) << call.component;
            bool found = false;
            for (const auto& m : type->methods) found = found || m.name == call.method;
            EXPECT_TRUE(found) << call.component << "." << call.method;
        }
}
