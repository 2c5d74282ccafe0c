/*
 * Builds the class peer and the one activity object behind it, choosing when the class is made
 * between methods that forward to the registered GameControllers and methods that do nothing. A
 * caller gets the object from the class peer's static method, then makes its haptic calls on that
 * object. The controller count asks the registry directly, so it does not depend on that choice.
 */
#include "platform/java/desktop/DesktopHapticActivity.h"

#include "platform/core/Log.h"
#include "platform/java/desktop/GameControllers.h"

namespace platform::java {

namespace {

JavaValue Nothing() { return JavaValue{}; }

// Asked for controllers in a program that links none: said once, then unsupported.
void WarnNoControllers() {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("Haptics: this program has no game-controller support; haptics are unsupported");
}

}  // namespace

std::shared_ptr<JavaPeer> DesktopHapticActivity::MakeClass(bool useGameControllers) {
    auto instance = std::make_shared<JavaPeer>(className);
    // The lambdas below capture this raw pointer, so the implementation must outlive the peer. One
    // registered later is not picked up until the class is made again.
    GameControllers* controllers = useGameControllers ? GameControllers::Registered() : nullptr;
    if (useGameControllers && controllers == nullptr) WarnNoControllers();
    if (controllers != nullptr) {
        instance->DefineMethod("hapticSupported", [controllers](const JavaArgs&) -> JavaValue {
            return controllers->Supported();
        });
        instance->DefineMethod("vibrate", [controllers](const JavaArgs& a) {
            // A missing or non-int argument reads as 0.
            controllers->Vibrate(a.Int(0), a.Int(1));
            return Nothing();
        });
        instance->DefineMethod("hapticCancel", [controllers](const JavaArgs&) {
            controllers->Cancel();
            return Nothing();
        });
    } else {
        instance->DefineMethod("hapticSupported", [](const JavaArgs&) -> JavaValue { return false; });
        instance->DefineMethod("vibrate", [](const JavaArgs&) { return Nothing(); });
        instance->DefineMethod("hapticCancel", [](const JavaArgs&) { return Nothing(); });
    }
    auto cls = std::make_shared<JavaPeer>(className);
    cls->DefineMethod("Instance", [instance](const JavaArgs&) -> JavaValue { return instance; });
    return cls;
}

int DesktopHapticActivity::ConnectedRumbleControllers() {
    GameControllers* controllers = GameControllers::Registered();
    return controllers != nullptr ? controllers->RumbleControllers() : 0;
}

}  // namespace platform::java
