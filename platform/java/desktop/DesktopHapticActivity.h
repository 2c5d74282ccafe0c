#pragma once
// The desktop stand-in for the phone's "com.ombrevale.ombrevalenative.HapticActivity":
// pulses become rumbles of an SDL game controller.
//
// Static "Instance" returns the one activity object, which answers
//  - "hapticSupported" (boolean): true while a game controller with rumble is connected;
//  - "vibrate"(int milliseconds, int amplitude 0..255): a rumble of that length on both
//    motors, strength scaled from the amplitude (clamped to 0..255); returns at once;
//  - "hapticCancel": stops a running rumble.
// SDL's game-controller subsystem (and only it) is started at the first of these calls.
// When it cannot start, or controllers are turned off (headless runs), haptics are simply
// unsupported: one warning is logged and every call does nothing.
#include <memory>

#include "platform/java/JavaPeer.h"

namespace platform::java {

class DesktopHapticActivity {
public:
    static constexpr const char* className = "com.ombrevale.ombrevalenative.HapticActivity";

    // The class peer for JavaBridge::Register. With useGameControllers false, SDL is never
    // touched and haptics are unsupported.
    static std::shared_ptr<JavaPeer> MakeClass(bool useGameControllers = true);

    // Game controllers with rumble connected now (starts the subsystem if needed).
    static int ConnectedRumbleControllers();
};

}  // namespace platform::java
