#pragma once
// The mouse: pointer position (pixels from the bottom-left corner, y up), its movement
// since the previous input update, and the left button.
//
// Controls: "position", "delta", "leftButton" (alias "press").
#include "platform/input/InputDevice.h"

namespace platform {

class Mouse final : public InputDevice {
public:
    Mouse();

    InputControl& PositionControl() const { return *_position; }
    InputControl& DeltaControl() const { return *_delta; }
    InputControl& LeftButtonControl() const { return *_leftButton; }

    Vector2 Position() const { return _position->ReadVector2(); }
    Vector2 Delta() const { return _delta->ReadVector2(); }
    bool LeftButtonPressed() const { return _leftButton->ReadFloat() > 0.5f; }

private:
    InputControl* _position;
    InputControl* _delta;
    InputControl* _leftButton;
};

}  // namespace platform
