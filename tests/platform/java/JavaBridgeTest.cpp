/*
 * Exercises Java calls made from C++ against classes that are themselves written in C++. A test
 * registers a factory under a class name. AndroidJavaClass finds the class by that name, its
 * static Instance call gives an AndroidJavaObject, and calls on that run the lambdas of the peer,
 * whose results come back as the type asked for. Failures do not reach the caller: it gets zero,
 * false or a null object, and the reason appears as an error in LogCapture. Registrations are
 * shared through JavaBridge's static functions, so the fixture clears them round each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/java/AndroidJavaClass.h"
#include "platform/java/JavaBridge.h"
#include "platform/java/desktop/DesktopHapticActivity.h"
#include "platform/java/desktop/DesktopJavaClasses.h"

using namespace platform::java;
using platform::LogCapture;
using platform::LogLevel;

namespace {

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Log::SetConsoleEnabled(false);
        JavaBridge::Clear();
    }
    // The registered factories capture locals of the test body by reference. Those are gone by
    // now, so no factory may stay registered for a later test to run.
    void TearDown() override { JavaBridge::Clear(); }
};

// A fake class: static "Instance" and "version", an instance that records its calls.
std::shared_ptr<JavaPeer> MakeFake(std::vector<std::string>& calls, int& madeCount) {
    // Counts runs of the factory, so a test can tell a class that is made once from one made for
    // each AndroidJavaClass.
    ++madeCount;
    auto instance = std::make_shared<JavaPeer>("com.test.Fake");
    // The lambda keeps a reference to the caller's vector, so that vector has to outlive every
    // call on the peer.
    instance->DefineMethod("add", [&calls](const JavaArgs& a) -> JavaValue {
        calls.push_back("add " + std::to_string(a.Int(0)) + " " + std::to_string(a.Int(1)));
        return a.Int(0) + a.Int(1);
    });
    instance->DefineMethod("half", [](const JavaArgs& a) -> JavaValue { return a.Float(0) / 2.0f; });
    instance->DefineMethod("isOn", [](const JavaArgs&) -> JavaValue { return true; });
    instance->DefineMethod("greet", [](const JavaArgs& a) -> JavaValue { return "hi " + a.String(0); });
    instance->DefineMethod("poke", [&calls](const JavaArgs&) {
        calls.push_back("poke");
        return JavaValue{};
    });
    instance->DefineMethod("fail", [](const JavaArgs&) -> JavaValue { throw std::runtime_error("boom"); });
    // The class and its instance are two peers under one name, so statics and instance methods are
    // kept apart while log messages read the same for both.
    auto cls = std::make_shared<JavaPeer>("com.test.Fake");
    // Capturing the shared pointer keeps the instance alive as long as the class peer, and each
    // Instance call hands out that same peer.
    cls->DefineMethod("Instance", [instance](const JavaArgs&) -> JavaValue { return instance; });
    cls->DefineField("VERSION", std::int32_t{3});
    return cls;
}

}  // namespace

TEST_F(JavaBridgeTest, RoutesStaticAndInstanceCallsWithTypedResults) {
    std::vector<std::string> calls;
    int made = 0;
    JavaBridge::Register("com.test.Fake", [&] { return MakeFake(calls, made); });
    LogCapture log;

    AndroidJavaClass cls("com.test.Fake");
    AndroidJavaClass again("com.test.Fake");
    EXPECT_EQ(made, 1);  // the class is made once
    EXPECT_EQ(cls.GetStatic<int>("VERSION"), 3);
    AndroidJavaObject obj = cls.CallStatic<AndroidJavaObject>("Instance");
    ASSERT_FALSE(obj.IsNull());
    EXPECT_EQ(obj.ClassName(), "com.test.Fake");
    EXPECT_EQ(obj.Call<int>("add", 2, 5), 7);
    EXPECT_FLOAT_EQ(obj.Call<float>("half", 3.0f), 1.5f);
    EXPECT_TRUE(obj.Call<bool>("isOn"));
    EXPECT_EQ(obj.Call<std::string>("greet", "you"), "hi you");
    obj.Call("poke");
    // Only "add" and "poke" record themselves, so the three calls between them leave no trace
    // here.
    EXPECT_EQ(calls, (std::vector<std::string>{"add 2 5", "poke"}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(JavaBridgeTest, MissingPiecesAreLoggedOnceAndYieldDefaults) {
    std::vector<std::string> calls;
    int made = 0;
    JavaBridge::Register("com.test.Fake", [&] { return MakeFake(calls, made); });
    LogCapture log;

    // The second pass repeats each failure within the same capture. The defaults must come back
    // again, but the log must not grow.
    for (int i = 0; i < 2; ++i) {
        AndroidJavaClass missing("com.test.Missing");
        EXPECT_FALSE(missing.IsFound());
        AndroidJavaObject none = missing.CallStatic<AndroidJavaObject>("Instance");
        EXPECT_TRUE(none.IsNull());
        EXPECT_FALSE(none.Call<bool>("hapticSupported"));
        none.Call("vibrate", 10, 20);
        EXPECT_EQ(missing.GetStatic<int>("X"), 0);

        AndroidJavaObject obj = AndroidJavaClass("com.test.Fake").CallStatic<AndroidJavaObject>("Instance");
        EXPECT_EQ(obj.Call<int>("nothing"), 0);
        EXPECT_EQ(obj.Call<int>("isOn"), 0);  // a boolean asked as int
        EXPECT_EQ(obj.Get<float>("speed"), 0.0f);
    }
    // The order is that of the first pass. The static call and the static field on the missing
    // class add no line of their own, as the failed lookup has already been reported.
    const std::vector<std::string> expected{"Java class not found: com.test.Missing",
                                            "Java call of hapticSupported on a null object",
                                            "Java call of vibrate on a null object",
                                            "Java method not found: com.test.Fake.nothing",
                                            "Java method com.test.Fake.isOn returned boolean, not int",
                                            "Java field not found: com.test.Fake.speed"};
    std::vector<std::string> texts;
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.level, LogLevel::Error);
        texts.push_back(l.text);
    }
    EXPECT_EQ(texts, expected);
}

TEST_F(JavaBridgeTest, ThrowingMethodIsLoggedAndYieldsDefault) {
    std::vector<std::string> calls;
    int made = 0;
    JavaBridge::Register("com.test.Fake", [&] { return MakeFake(calls, made); });
    LogCapture log;
    AndroidJavaObject obj = AndroidJavaClass("com.test.Fake").CallStatic<AndroidJavaObject>("Instance");
    EXPECT_EQ(obj.Call<int>("fail"), 0);
    EXPECT_TRUE(log.Contains("Java call com.test.Fake.fail failed: boom", LogLevel::Error));
}

TEST_F(JavaBridgeTest, DesktopScreenClassFollowsTheEngineScreen) {
    RegisterDesktopJavaClasses(false);
    // The object is fetched before any size is set, so the values below are right only if each
    // call reads the screen anew.
    AndroidJavaObject screen = AndroidJavaClass("com.ombrevale.ombrevalenative.ScreenPropertiesActivity")
                                   .CallStatic<AndroidJavaObject>("Instance");
    platform::Screen::SetSize(800, 600);
    platform::Screen::SetScaleFactor(2.5f);
    EXPECT_EQ(screen.Call<int>("getScreenWidth"), 800);
    EXPECT_EQ(screen.Call<int>("getScreenHeight"), 600);
    EXPECT_FLOAT_EQ(screen.Call<float>("getScreenScaleFactor"), 2.5f);
    platform::Screen::SetSize(1080, 1920);
    platform::Screen::SetScaleFactor(1.0f);
    EXPECT_EQ(screen.Call<int>("getScreenWidth"), 1080);
}

TEST_F(JavaBridgeTest, DesktopHapticClassWithoutControllerIsUnsupportedAndNothingFails) {
    for (bool useControllers : {false, true}) {
        // With useControllers false the count is not even asked for. The skip leaves the whole
        // test, but the pass without controllers has run by then.
        if (useControllers && DesktopHapticActivity::ConnectedRumbleControllers() > 0)
            GTEST_SKIP() << "a game controller with rumble is connected";
        JavaBridge::Clear();
        RegisterDesktopJavaClasses(useControllers);
        LogCapture log;
        AndroidJavaObject haptics = AndroidJavaClass("com.ombrevale.ombrevalenative.HapticActivity")
                                        .CallStatic<AndroidJavaObject>("Instance");
        EXPECT_FALSE(haptics.Call<bool>("hapticSupported"));
        haptics.Call("vibrate", 40, 120);
        haptics.Call("hapticCancel");
        // Lines of lower levels are allowed; only an error fails the test.
        for (const auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    }
}
