/*
 * Keeps the pause reasons as a set of bits and touches input, haptics and sound just when that set
 * becomes empty or stops being empty.
 */
#include "game/menus/GamePause.h"

#include "native/HapticManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"

void GamePause::Hold(Reason reason, bool held) {
    const bool was = Paused();
    // With MENU and FOCUS held the set is 1 | 4 = 5; releasing MENU leaves 4, still paused, so the
    // check below returns early.
    _reasons = held ? (_reasons | reason) : (_reasons & ~reason);
    if (was == Paused()) return;
    platform::InputSystem& input = _engine.Service<platform::InputSystem>();
    if (Paused()) {
        // What is held now would stay pressed for the whole pause: the gun would fire on.
        if (input.Mouse().LeftButtonPressed()) input.QueueMouseButton(false);
        if (input.Touchscreen().Pressed())
            input.QueueTouch(platform::TouchPhase::Ended, input.Touchscreen().Position());
        if (_haptics) _haptics->HapticCancel();
    } else {
        // Otherwise motion gathered during the pause would arrive in one jump.
        input.DiscardQueuedMouseMotion();
    }
    _engine.Service<platform::Audio>().SetPaused(Paused());
}

bool GamePause::Step(float frameTime) {
    if (Paused()) return false;
    _engine.Tick(frameTime);
    return true;
}
