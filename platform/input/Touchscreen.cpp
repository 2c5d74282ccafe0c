/*
 * Creates the touch screen's controls and keeps direct pointers to them; the short aliases lead to
 * the same objects, so no value is held twice.
 */
#include "platform/input/Touchscreen.h"

namespace platform {

Touchscreen::Touchscreen() : InputDevice("Touchscreen") {
    _position = &AddControl("primaryTouch/position", InputControlKind::Vector2);
    _delta = &AddControl("primaryTouch/delta", InputControlKind::Vector2, true);
    _press = &AddControl("primaryTouch/press", InputControlKind::Button);
    AddAlias("position", *_position);
    AddAlias("delta", *_delta);
    AddAlias("press", *_press);
}

}  // namespace platform
