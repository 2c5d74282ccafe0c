/*
 * Stores a device's controls and finds them by name or alias, ignoring case.
 */
#include "platform/input/InputDevice.h"

#include "platform/input/InputPath.h"

namespace platform {

InputDevice::InputDevice(std::string name) : _name(std::move(name)) {}

InputControl& InputDevice::AddControl(std::string name, InputControlKind kind, bool isDelta) {
    // Each control has its own allocation, so references and alias pointers to it stay good when
    // the vector grows.
    _controls.push_back(std::make_unique<InputControl>(*this, std::move(name), kind, isDelta));
    return *_controls.back();
}

void InputDevice::AddAlias(std::string alias, InputControl& control) {
    _aliases.emplace_back(std::move(alias), &control);
}

InputControl* InputDevice::FindControl(std::string_view controlPath) const {
    for (const auto& c : _controls)
        if (inputpath::EqualsIgnoreCase(c->Name(), controlPath)) return c.get();
    // Aliases come second, so a control's real name wins over an equal alias.
    for (const auto& [alias, control] : _aliases)
        if (inputpath::EqualsIgnoreCase(alias, controlPath)) return control;
    return nullptr;
}

}  // namespace platform
