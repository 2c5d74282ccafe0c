#include "platform/java/desktop/DesktopHapticActivity.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace platform::java {

namespace {

// The game-controller side, started lazily and shared by every activity object.
class Rumble {
public:
    static Rumble& Get() {
        static Rumble rumble;
        return rumble;
    }

    bool Supported() { return Controller() != nullptr; }

    void Vibrate(int milliseconds, int amplitude) {
        SDL_GameController* c = Controller();
        if (c == nullptr || milliseconds <= 0) return;
        const auto strength = static_cast<Uint16>(std::clamp(amplitude, 0, 255) * 257);
        SDL_GameControllerRumble(c, strength, strength, static_cast<Uint32>(milliseconds));
    }

    void Cancel() {
        if (SDL_GameController* c = Controller()) SDL_GameControllerRumble(c, 0, 0, 0);
    }

    int Count() {
        if (!Start()) return 0;
        int n = 0;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c == nullptr) continue;
            if (SDL_GameControllerHasRumble(c)) ++n;
            SDL_GameControllerClose(c);  // opening is reference-counted
        }
        return n;
    }

private:
    // The subsystem is started once; when someone else shut SDL down, it is started again.
    bool Start() {
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && _started) return true;
        _controller = nullptr;  // invalid once the subsystem was shut down
        if (_failed) return false;
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            _failed = true;
            Log::Warning(std::string("Haptics: game controllers are unavailable: ") + SDL_GetError());
            return false;
        }
        _started = true;
        return true;
    }

    // An open controller with rumble, or nullptr.
    SDL_GameController* Controller() {
        if (!Start()) return nullptr;
        SDL_GameControllerUpdate();
        if (_controller != nullptr && SDL_GameControllerGetAttached(_controller)) return _controller;
        if (_controller != nullptr) SDL_GameControllerClose(_controller);
        _controller = nullptr;
        for (int i = 0; i < SDL_NumJoysticks() && _controller == nullptr; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c == nullptr) continue;
            if (SDL_GameControllerHasRumble(c))
                _controller = c;
            else
                SDL_GameControllerClose(c);
        }
        return _controller;
    }

    SDL_GameController* _controller = nullptr;
    bool _started = false;
    bool _failed = false;
};

JavaValue Nothing() { return JavaValue{}; }

}  // namespace

std::shared_ptr<JavaPeer> DesktopHapticActivity::MakeClass(bool useGameControllers) {
    auto instance = std::make_shared<JavaPeer>(className);
    if (useGameControllers) {
        instance->DefineMethod("hapticSupported",
                               [](const JavaArgs&) -> JavaValue { return Rumble::Get().Supported(); });
        instance->DefineMethod("vibrate", [](const JavaArgs& a) {
            Rumble::Get().Vibrate(a.Int(0), a.Int(1));
            return Nothing();
        });
        instance->DefineMethod("hapticCancel", [](const JavaArgs&) {
            Rumble::Get().Cancel();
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

int DesktopHapticActivity::ConnectedRumbleControllers() { return Rumble::Get().Count(); }

}  // namespace platform::java
