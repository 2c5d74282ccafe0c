/*
 * Checks the screen queries against three sources: the fake Java device, the editor's own answers,
 * and the desktop Java class that reads the engine's screen. The device values change between
 * queries and the call log is compared, which shows that answers are not cached. The engine's
 * screen and the registered Java classes are set through static calls and outlive a test. The
 * tests that change them therefore end by setting 1080 by 1920 again or by calling
 * FakeJava::Reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FakeJava.h"
#include "native/ScreenAndroid.h"
#include "native/ScreenEditor.h"
#include "native/ScreenManager.h"
#include "platform/core/Screen.h"
#include "platform/java/desktop/DesktopJavaClasses.h"
#include "tests/support/CaseName.h"

using namespace Ombrevale::Native;

TEST(ScreenManager, EveryQueryIsOneJavaCallAndSetUpWaitsForTheFirstQuery) {
    FakeJava java;
    ScreenManager manager;
    EXPECT_TRUE(java.calls.empty());  // making it calls nothing
    EXPECT_EQ(manager.GetScreenWidth(), 1440);
    java.width = 1080;
    EXPECT_EQ(manager.GetScreenWidth(), 1080);  // nothing remembered
    EXPECT_EQ(manager.GetScreenHeight(), 3120);
    EXPECT_EQ(manager.GetScreenScaleFactor(), 2);
    ScreenManager another;
    another.GetScreenHeight();
    // One "Instance" for two managers: the Java object is fetched at the first query and then
    // shared, so `another` adds only its own height query.
    EXPECT_EQ(java.calls,
              (std::vector<std::string>{"Instance", "getScreenWidth", "getScreenWidth", "getScreenHeight",
                                        "getScreenScaleFactor", "getScreenHeight"}));
}

struct RoundCase {
    const char* name;
    float reported;
    int expected;
};

class ScaleFactorRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(ScaleFactorRounding, HalvesGoToTheEvenNeighbour) {
    FakeJava java;
    java.scale = GetParam().reported;
    EXPECT_EQ(ScreenManager().GetScreenScaleFactor(), GetParam().expected);
}

// Ties go to the even side: 1.5 rises to 2 while 2.5 falls to 2, and -1.5 gives -2. NaN must give
// 0 and 1e20 the largest int, since casting either straight from float to int is undefined in C++.
INSTANTIATE_TEST_SUITE_P(
    Native, ScaleFactorRounding,
    ::testing::Values(RoundCase{"Reported1p4", 1.4f, 1}, RoundCase{"Reported1p5", 1.5f, 2},
                      RoundCase{"Reported2p5", 2.5f, 2}, RoundCase{"Reported2p6", 2.6f, 3},
                      RoundCase{"Reported3p5", 3.5f, 4}, RoundCase{"Reported0p4", 0.4f, 0},
                      RoundCase{"Reported0p5", 0.5f, 0}, RoundCase{"Reported3", 3.0f, 3},
                      RoundCase{"ReportedMinus1p5", -1.5f, -2}, RoundCase{"ReportedNaN", std::nanf(""), 0},
                      RoundCase{"ReportedHuge", 1e20f, 2147483647}),
    testsupport::CaseName());

TEST(ScreenEditor, AnswersOneAndTheEngineScreenSize) {
    platform::Screen::SetSize(640, 480);
    // A scale other than 1, so that the 1 expected below cannot have come from the engine.
    platform::Screen::SetScaleFactor(3.0f);
    ScreenEditor editor;
    EXPECT_EQ(editor.GetScreenScaleFactor(), 1);
    EXPECT_EQ(editor.GetScreenWidth(), 640);
    EXPECT_EQ(editor.GetScreenHeight(), 480);
    platform::Screen::SetSize(1080, 1920);
    platform::Screen::SetScaleFactor(1.0f);
}

TEST(ScreenManager, OnTheDesktopClassFollowsTheEngineScreen) {
    FakeJava::Reset();
    platform::java::RegisterDesktopJavaClasses(false);
    ScreenManager manager;
    platform::Screen::SetSize(1280, 720);
    platform::Screen::SetScaleFactor(2.5f);
    EXPECT_EQ(manager.GetScreenWidth(), 1280);
    EXPECT_EQ(manager.GetScreenHeight(), 720);
    // The 2.5 set above is a tie, so the desktop class goes through the same rounding to even as
    // the device.
    EXPECT_EQ(manager.GetScreenScaleFactor(), 2);
    platform::Screen::SetSize(1080, 1920);
    platform::Screen::SetScaleFactor(1.0f);
    EXPECT_EQ(manager.GetScreenWidth(), 1080);
    FakeJava::Reset();
}

// A library user may query the screen before registering the device classes; the classes
// registered afterwards must still answer, for managers made before and after.
TEST(ScreenManager, ClassesRegisteredAfterAFirstQueryAreUsedFromThenOn) {
    FakeJava::Reset();
    platform::Log::SetConsoleEnabled(false);
    platform::LogCapture log;
    // This manager meets the missing class first. Its queries give 0, and the failed lookup must
    // not be kept as final, or the 800 below would never arrive.
    ScreenManager early;
    EXPECT_EQ(early.GetScreenWidth(), 0);
    EXPECT_EQ(early.GetScreenHeight(), 0);

    platform::java::RegisterDesktopJavaClasses(false);
    platform::Screen::SetSize(800, 600);
    EXPECT_EQ(early.GetScreenWidth(), 800);
    EXPECT_EQ(ScreenManager().GetScreenHeight(), 600);
    // Width and height both failed before the registration, yet only one line may appear.
    EXPECT_EQ(log.Count(std::string("Java class not found: ") + ScreenAndroid::javaClassName), 1)
        << "the missing class is logged once, not at every retry";
    platform::Screen::SetSize(1080, 1920);
    FakeJava::Reset();
}
