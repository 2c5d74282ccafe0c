#pragma once
// An input device (mouse, touch screen): a named set of controls whose values the input
// system changes from queued events during the input update.
//
// Controls are found by their path within the device, case-insensitively, with the aliases
// the device declares ("<Touchscreen>/Press" and "<Touchscreen>/primaryTouch/press" are one
// control).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/input/InputControl.h"

namespace platform {

class InputDevice {
public:
    explicit InputDevice(std::string name);
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    // The device's layout name as bindings write it between angle brackets ("Mouse").
    const std::string& Name() const { return _name; }
    const std::vector<std::unique_ptr<InputControl>>& Controls() const { return _controls; }

    // The control at this path within the device ("leftButton", "primaryTouch/delta");
    // nullptr when there is none.
    InputControl* FindControl(std::string_view controlPath) const;

    // The device's main button: went down / came up during the current input update (both
    // may be true when a press and a release came in one frame).
    bool WasPressedThisUpdate() const { return _pressedThisUpdate; }
    bool WasReleasedThisUpdate() const { return _releasedThisUpdate; }

protected:
    InputControl& AddControl(std::string name, InputControlKind kind, bool isDelta = false);
    void AddAlias(std::string alias, InputControl& control);

private:
    friend class InputSystem;
    std::string _name;
    std::vector<std::unique_ptr<InputControl>> _controls;
    std::vector<std::pair<std::string, InputControl*>> _aliases;
    bool _pressedThisUpdate = false;
    bool _releasedThisUpdate = false;
};

}  // namespace platform
