#pragma once
// The game controllers that DesktopHapticActivity rumbles. This library holds no controller
// code: the SDL implementation (SdlGameControllers, target platform_java_desktop_sdl)
// registers itself here when it is linked, so that a program without a window links no SDL.
// With none registered, every query answers "no controller" and nothing is started.
//
// Implementations start their subsystem lazily at the first call and never throw; when it
// cannot start they log one warning and answer as if no controller were connected.
namespace platform::java {

class GameControllers {
public:
    virtual ~GameControllers() = default;

    // A controller with rumble is connected.
    virtual bool Supported() = 0;
    // A rumble of `milliseconds` on both motors, strength amplitude/255 (clamped to 0..255).
    virtual void Vibrate(int milliseconds, int amplitude) = 0;
    virtual void Cancel() = 0;
    // Controllers with rumble connected now.
    virtual int RumbleControllers() = 0;

    // Main thread, before the haptic class is made (static initialisation of the linked
    // implementation); the object lives until exit. nullptr unregisters.
    static void Register(GameControllers* controllers);
    // The registered implementation, or nullptr.
    static GameControllers* Registered();
};

}  // namespace platform::java
