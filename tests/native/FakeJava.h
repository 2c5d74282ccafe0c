/*
 * Stands in for the device's Java side and for the native haptic layer, so tests can check which
 * calls were made and in what order. FakeJava registers two class factories with JavaBridge; the
 * methods of their objects append to one shared call list and answer from public fields.
 * RecordingHapticNative works a level higher and replaces the IHapticNative itself, with no Java
 * involved. The registered functions point back to the FakeJava object, so it must stay in place
 * until its destructor clears them.
 */
#pragma once
// Fake device Java classes that record the calls they receive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "native/HapticAndroid.h"
#include "native/ScreenAndroid.h"
#include "platform/core/Log.h"
#include "platform/java/JavaBridge.h"

struct FakeJava {
    std::vector<std::string> calls;  // "Instance", "hapticSupported", "vibrate 20 40", ...
    // Read when the Java method is called, so a test can change the answer after construction. The
    // same holds for the screen values below.
    bool hapticSupported = true;
    std::int32_t width = 1440;
    std::int32_t height = 3120;
    float scale = 2.0f;

    FakeJava() {
        platform::Log::SetConsoleEnabled(false);
        // Clears what an earlier test registered before this object adds its own classes.
        Reset();
        using platform::java::JavaArgs;
        using platform::java::JavaPeer;
        using platform::java::JavaValue;
        platform::java::JavaBridge::Register(Ombrevale::Native::HapticAndroid::javaClassName, [this] {
            auto obj = std::make_shared<JavaPeer>("HapticActivity");
            obj->DefineMethod("hapticSupported", [this](const JavaArgs&) -> JavaValue {
                calls.push_back("hapticSupported");
                return hapticSupported;
            });
            obj->DefineMethod("vibrate", [this](const JavaArgs& a) {
                // Writes both arguments in the order received, so a call with 20 and 40 is
                // recorded as "vibrate 20 40".
                calls.push_back("vibrate " + std::to_string(a.Int(0)) + " " + std::to_string(a.Int(1)));
                return JavaValue{};
            });
            obj->DefineMethod("hapticCancel", [this](const JavaArgs&) {
                calls.push_back("hapticCancel");
                return JavaValue{};
            });
            return Class("HapticActivity", obj);
        });
        platform::java::JavaBridge::Register(Ombrevale::Native::ScreenAndroid::javaClassName, [this] {
            auto obj = std::make_shared<JavaPeer>("ScreenPropertiesActivity");
            obj->DefineMethod("getScreenWidth", [this](const JavaArgs&) -> JavaValue {
                calls.push_back("getScreenWidth");
                return width;
            });
            obj->DefineMethod("getScreenHeight", [this](const JavaArgs&) -> JavaValue {
                calls.push_back("getScreenHeight");
                return height;
            });
            obj->DefineMethod("getScreenScaleFactor", [this](const JavaArgs&) -> JavaValue {
                calls.push_back("getScreenScaleFactor");
                return scale;
            });
            return Class("ScreenPropertiesActivity", obj);
        });
    }
    ~FakeJava() { Reset(); }

    // Clears the bridge and resets both native classes, whose state is static and would otherwise
    // carry over from one test to the next.
    static void Reset() {
        platform::java::JavaBridge::Clear();
        Ombrevale::Native::HapticAndroid::ResetClass();
        Ombrevale::Native::ScreenAndroid::ResetClass();
    }

    // Counts exact matches only: "vibrate" does not count an entry "vibrate 20 40".
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call ? 1 : 0;
        return n;
    }
    // Keeps pulses and cancels in call order and leaves out the set-up calls, so tests can compare
    // just what the device was asked to do.
    std::vector<std::string> Vibrations() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("vibrate", 0) == 0 || c == "hapticCancel") out.push_back(c);
        return out;
    }

private:
    // Makes the class object whose "Instance" method hands out obj. The method's closure shares
    // ownership of obj and so keeps it alive.
    std::shared_ptr<platform::java::JavaPeer> Class(const char* name,
                                                    std::shared_ptr<platform::java::JavaPeer> obj) {
        auto cls = std::make_shared<platform::java::JavaPeer>(name);
        cls->DefineMethod("Instance",
                          [this, obj](const platform::java::JavaArgs&) -> platform::java::JavaValue {
                              calls.push_back("Instance");
                              return obj;
                          });
        return cls;
    }
};

// An IHapticNative that records the requests that reach it.
struct RecordingHapticNative final : Ombrevale::Native::IHapticNative {
    bool supported = true;
    std::vector<std::string> requests;
    bool HapticSupported() const override { return supported; }
    void HapticSelection() override { requests.push_back("selection"); }
    void HapticNotification(Ombrevale::Native::HapticNotificationType t) override {
        // Records the enum's number, so Warning appears as "notification 1".
        requests.push_back("notification " + std::to_string(static_cast<int>(t)));
    }
    void HapticImpact(Ombrevale::Native::HapticImpactType t) override {
        requests.push_back("impact " + std::to_string(static_cast<int>(t)));
    }
    void HapticCancel() override { requests.push_back("cancel"); }
};
