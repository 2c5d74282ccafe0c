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

    InputControl& PositionControl() const { return *_position; }
    InputControl& DeltaControl() const { return *_delta; }
    InputControl& PressControl() const { return *_press; }

    Vector2 Position() const { return _position->ReadVector2(); }
    Vector2 Delta() const { return _delta->ReadVector2(); }
    bool Pressed() const { return _press->ReadFloat() > 0.5f; }

private:
    InputControl* _position;
    InputControl* _delta;
    InputControl* _press;
};

}  // namespace platform
