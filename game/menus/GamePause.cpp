#include "game/menus/GamePause.h"

#include "native/HapticManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

void GamePause::Hold(Reason reason, bool held) {
    const bool was = paused();
    _reasons = held ? (_reasons | reason) : (_reasons & ~reason);
    if (was == paused()) return;
    platform::InputSystem& input = _engine.Service<platform::InputSystem>();
    if (paused()) {
        // What is held now would stay pressed for the whole pause: the gun would fire on.
        if (input.mouse().leftButtonPressed()) input.QueueMouseButton(false);
        if (input.touchscreen().pressed())
            input.QueueTouch(platform::TouchPhase::Ended, input.touchscreen().position());
        if (_haptics) _haptics->HapticCancel();
    } else {
        input.DiscardQueuedMouseMotion();
    }
    _engine.Service<platform::Audio>().SetPaused(paused());
}

bool GamePause::Step(float frameTime) {
    if (paused()) return false;
    _engine.Tick(frameTime);
    return true;
}
