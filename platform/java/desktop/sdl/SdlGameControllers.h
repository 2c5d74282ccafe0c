#pragma once
// SDL's game controllers behind the desktop haptic activity: linking this library registers
// them with GameControllers, so that DesktopHapticActivity::MakeClass(true) rumbles them.
//
// SDL's game-controller subsystem (and only it) is started at the first query; when it was
// shut down by someone else since, it is started again. When it cannot start, one warning is
// logged ("Haptics: game controllers are unavailable: <SDL's error>") and every call answers
// as if no controller were connected.
#include "platform/java/desktop/GameControllers.h"

struct _SDL_GameController;

namespace platform::java {

class SdlGameControllers final : public GameControllers {
public:
    bool Supported() override;
    void Vibrate(int milliseconds, int amplitude) override;
    void Cancel() override;
    int RumbleControllers() override;

private:
    bool Start();
    // An open controller with rumble, or nullptr.
    _SDL_GameController* Controller();

    _SDL_GameController* _controller = nullptr;
    bool _started = false;
    bool _failed = false;
};

}  // namespace platform::java
