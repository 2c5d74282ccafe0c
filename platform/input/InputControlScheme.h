#pragma once
// A control scheme of an action asset: a name, the binding group its bindings carry, and
// the devices it needs.
#include <string>
#include <vector>

namespace platform {

struct InputControlScheme {
    struct DeviceRequirement {
        std::string controlPath;  // "<Touchscreen>"
        bool isOptional = false;
        bool isOR = false;
    };

    std::string name;
    std::string bindingGroup;
    std::vector<DeviceRequirement> deviceRequirements;
};

}  // namespace platform
