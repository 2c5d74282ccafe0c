#pragma once
// Registers the desktop implementations of the device's Java classes with JavaBridge
// (replacing earlier registrations of those names): the haptic activity (game-controller
// rumble) and the screen-properties activity. The app calls it once at start; headless runs
// pass useGameControllers = false so that no controller (SDL) is ever started; with true,
// the controllers are those linked (platform_java_desktop_sdl).
namespace platform::java {

void RegisterDesktopJavaClasses(bool useGameControllers = true);

}  // namespace platform::java
