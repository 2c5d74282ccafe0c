/*
 * Creates the mouse's controls and keeps plain pointers to them for direct access; the InputDevice
 * base owns them.
 */
#include "platform/input/Mouse.h"

namespace platform {

Mouse::Mouse() : InputDevice("Mouse") {
    _position = &AddControl("position", InputControlKind::Vector2);
    _delta = &AddControl("delta", InputControlKind::Vector2, true);
    _leftButton = &AddControl("leftButton", InputControlKind::Button);
    AddAlias("press", *_leftButton);
}

}  // namespace platform
