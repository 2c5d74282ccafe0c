/*
 * Keeps at most one rumble-capable controller open between calls and sends the pulses to it. Each
 * query goes through Start(), which brings SDL's subsystem up, or gives up for good after one
 * failure. Controller() then reuses the open handle while it is attached and otherwise searches
 * for another.
 */
#include "platform/java/desktop/sdl/SdlGameControllers.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"

namespace platform::java {

namespace {

// Registered by being linked (the library is linked whole); the object lives until exit, as
// the activity objects that call it may.
SdlGameControllers& Instance() {
    static SdlGameControllers controllers;
    return controllers;
}

// The comma expression runs the registration during static initialisation and gives the constant
// its value.
const bool registered = (GameControllers::Register(&Instance()), true);

}  // namespace

bool SdlGameControllers::Supported() { return Controller() != nullptr; }

void SdlGameControllers::Vibrate(int milliseconds, int amplitude) {
    SDL_GameController* c = Controller();
    if (c == nullptr || milliseconds <= 0) return;
    // 255 * 257 = 65535, so the amplitude spans the full 16-bit motor range: 128 becomes 32896.
    const auto strength = static_cast<Uint16>(std::clamp(amplitude, 0, 255) * 257);
    SDL_GameControllerRumble(c, strength, strength, static_cast<Uint32>(milliseconds));
}

void SdlGameControllers::Cancel() {
    if (SDL_GameController* c = Controller()) SDL_GameControllerRumble(c, 0, 0, 0);
}

int SdlGameControllers::RumbleControllers() {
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

// Started once; when someone else shut SDL down, the handle is stale and SDL is started again.
bool SdlGameControllers::Start() {
    // A subsystem started by someone else is not enough: this object first makes its own
    // SDL_InitSubSystem call, which holds its own reference.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0 && _started) return true;
    _controller = nullptr;
    if (_failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        _failed = true;
        Log::Warning(std::string("Haptics: game controllers are unavailable: ") + SDL_GetError());
        return false;
    }
    _started = true;
    return true;
}

SDL_GameController* SdlGameControllers::Controller() {
    if (!Start()) return nullptr;
    // Refreshes SDL's device state, so the attached check does not depend on an event loop having
    // run.
    SDL_GameControllerUpdate();
    if (_controller != nullptr && SDL_GameControllerGetAttached(_controller)) return _controller;
    if (_controller != nullptr) SDL_GameControllerClose(_controller);
    _controller = nullptr;
    // The first controller with rumble in SDL's order is kept; the others opened on the way are
    // closed again.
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

}  // namespace platform::java
