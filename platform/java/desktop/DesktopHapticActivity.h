#pragma once
// The desktop stand-in for the phone's "com.ombrevale.ombrevalenative.HapticActivity":
// pulses become rumbles of a game controller (the registered GameControllers: SDL's, when
// platform_java_desktop_sdl is linked).
//
// Static "Instance" returns the one activity object, which answers
//  - "hapticSupported" (boolean): true while a game controller with rumble is connected;
//  - "vibrate"(int milliseconds, int amplitude 0..255): a rumble of that length on both
//    motors, strength scaled from the amplitude (clamped to 0..255); returns at once;
//  - "hapticCancel": stops a running rumble.
// The controllers' subsystem is started at the first of these calls. When it cannot start,
// or controllers are turned off (headless runs), haptics are simply unsupported and every
// call does nothing; one warning is logged when it cannot start, or when controllers are
// asked for in a program that links none ("Haptics: this program has no game-controller
// support; haptics are unsupported").
#include <memory>

#include "platform/java/JavaPeer.h"

namespace platform::java {

class DesktopHapticActivity {
public:
    static constexpr const char* className = "com.ombrevale.ombrevalenative.HapticActivity";

    // The class peer for JavaBridge::Register. With useGameControllers false, no controller
    // is touched and haptics are unsupported.
    static std::shared_ptr<JavaPeer> MakeClass(bool useGameControllers = true);

    // Game controllers with rumble connected now (starts the subsystem if needed); 0 when
    // none are linked.
    static int ConnectedRumbleControllers();
};

}  // namespace platform::java
