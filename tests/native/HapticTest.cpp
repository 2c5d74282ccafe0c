/*
 * Checks the haptic path from HapticManager through a native implementation to the Java calls it
 * ends in. Most tests use the fake Java classes and a controlled clock: they send requests at set
 * times and compare the recorded calls with the expected list. Others put a recording or editor
 * implementation under the manager, or run without the fixture to cover a missing Java class and
 * the desktop one. A request gets through only if haptics are switched on and supported and no
 * earlier pulse with its cooldown is still running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FakeJava.h"
#include "NativeFixture.h"
#include "native/HapticAndroid.h"
#include "native/HapticEditor.h"
#include "native/HapticManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/java/desktop/DesktopJavaClasses.h"
#include "platform/rx/RxScheduler.h"
#include "tests/support/CaseName.h"

using namespace Ombrevale::Native;

namespace {

class HapticTest : public NativeFixture {};

// Names each manager call as a plain value, so a case table can list requests as data.
enum class Request { Selection, Success, Warning, Error, Light, Medium, Heavy, Cancel };

struct Step {
    // Time on the test clock, not the gap since the previous step, so steps are listed in rising
    // order.
    int atMs;
    Request request;
};

struct CooldownCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// Turns a table entry into the matching manager call.
void Send(HapticManager& m, Request r) {
    switch (r) {
        case Request::Selection:
            m.HapticSelection();
            break;
        case Request::Success:
            m.HapticNotification(HapticNotificationType::Success);
            break;
        case Request::Warning:
            m.HapticNotification(HapticNotificationType::Warning);
            break;
        case Request::Error:
            m.HapticNotification(HapticNotificationType::Error);
            break;
        case Request::Light:
            m.HapticImpact(HapticImpactType::Light);
            break;
        case Request::Medium:
            m.HapticImpact(HapticImpactType::Medium);
            break;
        case Request::Heavy:
            m.HapticImpact(HapticImpactType::Heavy);
            break;
        case Request::Cancel:
            m.HapticCancel();
            break;
    }
}

class CooldownWindows : public HapticTest, public ::testing::WithParamInterface<CooldownCase> {};

}  // namespace

// A window lasts as long as the pulse plus the 45 ms cooldown, and a request at its exact end
// passes. Light gives 20 + 45 = 65 ms, heavy 80 + 45 = 125 ms and error 180 + 45 = 225 ms.
TEST_P(CooldownWindows, DropRequestsWhileAPulseAndItsCooldownLast) {
    HapticManager manager(true);  // its own HapticAndroid, 45 ms cooldown
    for (const Step& s : GetParam().steps) {
        // The clock moves first, so a cooldown that ends at this moment is over before the request
        // is sent.
        AdvanceTo(s.atMs);
        Send(manager, s.request);
    }
    EXPECT_EQ(java.Vibrations(), GetParam().expected);
}

// Dropped requests are not queued and do not extend the window. In the error case the selection at
// 225 passes and opens a window of 10 + 45 ms, up to 280, which drops the success at 250. In the
// cancel case the light at 50 still falls inside the heavy window, and the warning at 125 passes.
INSTANTIATE_TEST_SUITE_P(
    Native, CooldownWindows,
    ::testing::Values(
        CooldownCase{"LightThenLight30msLaterThenAt80ms",
                     {{0, Request::Light}, {30, Request::Light}, {80, Request::Light}},
                     {"vibrate 20 40", "vibrate 20 40"}},
        CooldownCase{"StrongerMediumInsideLightWindowIsDropped",
                     {{0, Request::Light}, {30, Request::Medium}},
                     {"vibrate 20 40"}},
        CooldownCase{"LightWindowEndsAt65ms",
                     {{0, Request::Light}, {60, Request::Light}, {65, Request::Heavy}},
                     {"vibrate 20 40", "vibrate 80 255"}},
        CooldownCase{"ErrorWindowIs225msForEveryKind",
                     {{0, Request::Error},
                      {200, Request::Selection},
                      {225, Request::Selection},
                      {250, Request::Success}},
                     {"vibrate 180 220", "vibrate 10 5"}},
        CooldownCase{
            "CancelNeitherChecksNorEndsTheCooldown",
            {{0, Request::Heavy}, {10, Request::Cancel}, {50, Request::Light}, {125, Request::Warning}},
            {"vibrate 80 255", "hapticCancel", "vibrate 120 200"}}),
    testsupport::CaseName());

TEST_F(HapticTest, UnsupportedDeviceGetsNoRequestAtAll) {
    java.hapticSupported = false;
    HapticManager manager(true);
    EXPECT_FALSE(manager.HapticSupported());
    for (Request r : {Request::Selection, Request::Success, Request::Light, Request::Heavy, Request::Cancel})
        Send(manager, r);
    // Only the calls made during construction appear. The requests, cancel included, stop before
    // they reach Java.
    EXPECT_EQ(java.calls, (std::vector<std::string>{"Instance", "hapticSupported"}));
}

// Two objects share one "Instance" call but each asks for support itself. The flag changes only
// after both are built, so the first still reports true.
TEST_F(HapticTest, JavaClassIsSetUpOnceAndSupportAskedAtEachConstruction) {
    HapticAndroid first(45);
    HapticAndroid second(10);
    java.hapticSupported = false;
    EXPECT_TRUE(first.HapticSupported());  // the answer read at construction
    EXPECT_EQ(java.calls, (std::vector<std::string>{"Instance", "hapticSupported", "hapticSupported"}));
}

TEST_F(HapticTest, SwitchGatesEveryRequestAndToggleFlipsIt) {
    // The test keeps its own pointer to read the recorded requests and to change the support flag
    // later.
    auto native = std::make_shared<RecordingHapticNative>();
    HapticManager manager(false, native);
    EXPECT_FALSE(manager.HapticEnabled());
    manager.HapticImpact(HapticImpactType::Light);
    manager.HapticCancel();
    EXPECT_TRUE(native->requests.empty());
    manager.ToggleHaptic();
    EXPECT_TRUE(manager.HapticEnabled());
    manager.HapticSelection();
    manager.HapticNotification(HapticNotificationType::Warning);
    manager.HapticImpact(HapticImpactType::Heavy);
    manager.HapticCancel();
    manager.ToggleHaptic();
    manager.HapticImpact(HapticImpactType::Light);
    EXPECT_EQ(native->requests,
              (std::vector<std::string>{"selection", "notification 1", "impact 2", "cancel"}));

    native->supported = false;  // asked on every request
    // Switches haptics back on, so that the missing support alone can stop the next request.
    manager.ToggleHaptic();
    manager.HapticImpact(HapticImpactType::Light);
    EXPECT_EQ(native->requests.size(), 4u);
}

TEST_F(HapticTest, ManagerOverEditorIsUnsupported) {
    HapticManager manager(true, std::make_shared<HapticEditor>());
    EXPECT_FALSE(manager.HapticSupported());
    manager.HapticImpact(HapticImpactType::Heavy);
    // Shows that the editor implementation does not touch the Java classes, although the fixture
    // has them registered.
    EXPECT_TRUE(java.calls.empty());
}

namespace {

// Replaces the profile in slot `replaced` (0..6: success, warning, error, light, medium,
// heavy, select) and reads all seven back.
std::vector<HapticProfile> ProfilesWithReplaced(int replaced, HapticProfile p) {
    // Seven empty optionals; an empty one leaves that profile at its default.
    std::vector<std::optional<HapticProfile>> args(7);
    // The index is not checked, so replaced must be from 0 to 6.
    args[replaced] = p;
    HapticAndroid a(45, args[0], args[1], args[2], args[3], args[4], args[5], args[6]);
    return {a.NotificationProfile(HapticNotificationType::Success),
            a.NotificationProfile(HapticNotificationType::Warning),
            a.NotificationProfile(HapticNotificationType::Error),
            a.ImpactProfile(HapticImpactType::Light),
            a.ImpactProfile(HapticImpactType::Medium),
            a.ImpactProfile(HapticImpactType::Heavy),
            a.SelectProfile()};
}

class ReplacedProfile : public HapticTest, public ::testing::WithParamInterface<int> {};

// Names the slots in the order ProfilesWithReplaced uses, for readable test names. An index
// outside the table gives "UnknownSlot" instead of reading past its end.
const char* SlotName(int slot) {
    static const char* const kSlots[] = {"Success", "Warning", "Error", "Light", "Medium", "Heavy", "Select"};
    return slot >= 0 && slot < static_cast<int>(std::size(kSlots)) ? kSlots[slot] : "UnknownSlot";
}

}  // namespace

TEST_P(ReplacedProfile, LeavesTheOtherSixDefaults) {
    // Listed in slot order. The first number of each pair is the pulse length in milliseconds, the
    // one that counts towards the window.
    const std::vector<HapticProfile> defaults{{100, 120}, {120, 200}, {180, 220}, {20, 40},
                                              {40, 120},  {80, 255},  {10, 5}};
    std::vector<HapticProfile> expected = defaults;
    // 33 and 99 occur in no default, so a value that landed in the wrong slot would show.
    expected[GetParam()] = HapticProfile{33, 99};
    EXPECT_EQ(ProfilesWithReplaced(GetParam(), HapticProfile{33, 99}), expected);
}

// The end of the range is excluded, so this runs slots 0 to 6.
INSTANTIATE_TEST_SUITE_P(Native, ReplacedProfile, ::testing::Range(0, 7), testsupport::CaseName(&SlotName));

// With a 100 ms pulse and a 5 ms cooldown the window ends at 105. The light request at 100 is
// dropped although the pulse itself is over, and the medium at 105 passes with its default
// profile.
TEST_F(HapticTest, ReplacedProfileIsWhatVibratesAndSetsTheWindow) {
    HapticAndroid android(5, std::nullopt, std::nullopt, std::nullopt, HapticProfile{100, 7});
    android.HapticImpact(HapticImpactType::Light);
    AdvanceTo(100);
    android.HapticImpact(HapticImpactType::Light);  // window 105 ms
    AdvanceTo(105);
    android.HapticImpact(HapticImpactType::Medium);
    EXPECT_EQ(java.Vibrations(), (std::vector<std::string>{"vibrate 100 7", "vibrate 40 120"}));
}

TEST_F(HapticTest, DestroyedWhileCoolingDownIsSafe) {
    {
        HapticAndroid android(45);
        android.HapticImpact(HapticImpactType::Heavy);
        // Confirms that a cooldown is really running when the object goes out of scope; otherwise
        // the checks below would prove nothing.
        EXPECT_TRUE(android.OnCooldown());
    }
    AdvanceTo(200);  // the timer of the destroyed object does not fire
    // The timer must be gone from the scheduler too, not merely have no effect.
    EXPECT_EQ(engine.Service<platform::rx::RxScheduler>().PendingTimerCount(), 0u);
}

// Runs without the fixture, so no fake class is registered. Two managers are built but the message
// is expected once, which shows that the failed lookup is not repeated for the second.
TEST(HapticMissingJava, MissingJavaClassLeavesHapticsUnsupported) {
    FakeJava::Reset();
    platform::Log::SetConsoleEnabled(false);
    platform::Engine engine;
    platform::LogCapture log;
    HapticManager manager(true);
    HapticManager another(true);
    manager.HapticImpact(HapticImpactType::Light);
    EXPECT_FALSE(manager.HapticSupported());
    EXPECT_EQ(log.Count("Java class not found: com.ombrevale.ombrevalenative.HapticActivity"), 1);
    // Resets the static class state, so the failed lookup does not reach the next test.
    FakeJava::Reset();
}

TEST(HapticDesktop, DesktopClassWithoutControllerIsUnsupportedAndNothingFails) {
    FakeJava::Reset();
    platform::Log::SetConsoleEnabled(false);
    platform::Engine engine;
    platform::LogCapture log;
    platform::java::RegisterDesktopJavaClasses(false);
    HapticManager manager(true);
    EXPECT_FALSE(manager.HapticSupported());
    manager.HapticImpact(HapticImpactType::Light);
    manager.HapticCancel();
    // Checks only for errors; lines of other levels may appear.
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, platform::LogLevel::Error) << l.text;
    FakeJava::Reset();
}

// This test links no game controllers (platform_java_desktop_sdl): asked for them, the desktop
// class says once why haptics are unsupported, and everything else goes on as without.
TEST(HapticDesktop, ControllersAskedForButNotLinkedWarnOnceAndAreUnsupported) {
    FakeJava::Reset();
    platform::Log::SetConsoleEnabled(false);
    platform::Engine engine;
    platform::LogCapture log;
    platform::java::RegisterDesktopJavaClasses(true);
    HapticManager manager(true);
    EXPECT_FALSE(manager.HapticSupported());
    manager.HapticImpact(HapticImpactType::Heavy);
    manager.HapticCancel();
    // A second registration makes the class anew; the reason is not repeated.
    platform::java::RegisterDesktopJavaClasses(true);
    // Needs a new manager, because support is read when the native object is built.
    HapticManager another(true);
    EXPECT_FALSE(another.HapticSupported());
    const std::string reason =
        "Haptics: this program has no game-controller support; haptics are unsupported";
    EXPECT_EQ(log.Count(reason), 1);
    EXPECT_TRUE(log.Contains(reason, platform::LogLevel::Warning));
    for (const auto& l : log.Lines()) EXPECT_NE(l.level, platform::LogLevel::Error) << l.text;
    FakeJava::Reset();
}
