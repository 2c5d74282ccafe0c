#pragma once
// Whether the game runs: held while a menu, the debug panel or a lost focus asks for it.
//
// While held, Step() does not tick the engine, so nothing of the game moves: no game time,
// no physics, no routines (the waves), no frame work, no input reaching the actions. Taking
// the hold also pauses every sound where it is, cancels a haptic pulse in progress and lets
// go of a held mouse button or touch (queued, so the game sees the release when it runs
// again); letting the last hold go resumes the sound and drops mouse motion queued in the
// meantime. A run that is paused for any number of frames then goes on exactly as if those
// frames had never been asked for.
#include <cstdint>
#include <memory>

namespace platform {
class Engine;
}
namespace Ombrevale::Native {
class HapticManager;
}

class GamePause {
public:
    enum Reason : std::uint8_t { MENU = 1, DEBUG_PANEL = 2, FOCUS = 4 };

    explicit GamePause(platform::Engine& engine) : _engine(engine) {}
    void SetHapticManager(std::shared_ptr<Ombrevale::Native::HapticManager> manager) {
        _haptics = std::move(manager);
    }

    void Hold(Reason reason, bool held);
    bool Paused() const { return _reasons != 0; }
    bool HeldFor(Reason reason) const { return (_reasons & reason) != 0; }

    // Ticks the engine by `frameTime` unless paused; true when it ticked.
    bool Step(float frameTime);

private:
    platform::Engine& _engine;
    std::shared_ptr<Ombrevale::Native::HapticManager> _haptics;
    std::uint8_t _reasons = 0;
};
