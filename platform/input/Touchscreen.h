#pragma once
// The touch screen's primary touch: position (pixels from the bottom-left corner, y up),
// its movement since the previous input update, and whether the screen is pressed.
//
// Controls: "primaryTouch/position" (alias "position"), "primaryTouch/delta" (alias
// "delta"), "primaryTouch/press" (aliases "press", "Press").
#include "platform/input/InputDevice.h"

namespace platform {

class Touchscreen final : public InputDevice {
public:
    Touchscreen();

    InputControl& positionControl() const { return *_position; }
    InputControl& deltaControl() const { return *_delta; }
    InputControl& pressControl() const { return *_press; }

    Vector2 position() const { return _position->ReadVector2(); }
    Vector2 delta() const { return _delta->ReadVector2(); }
    bool pressed() const { return _press->ReadFloat() > 0.5f; }

private:
    InputControl* _position;
    InputControl* _delta;
    InputControl* _press;
};

}  // namespace platform
