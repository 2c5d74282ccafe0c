/*
 * Builds a control's full path and measures its actuation, and holds the text helpers with which
 * the input code compares names and ids and splits control paths into device and control.
 */
#include "platform/input/InputControl.h"

#include <glm/geometric.hpp>

#include "platform/input/InputDevice.h"
#include "platform/input/InputPath.h"

namespace platform {

// _path is built from _name, so _name must stay declared before it in the class.
InputControl::InputControl(InputDevice& device, std::string name, InputControlKind kind, bool isDelta)
    : _device(&device),
      _name(std::move(name)),
      _path("/" + device.Name() + "/" + _name),
      _kind(kind),
      _isDelta(isDelta) {}

float InputControl::Magnitude() const {
    return _kind == InputControlKind::Button ? _value.x : glm::length(_value);
}

namespace inputpath {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        // Folds only ASCII letters; other bytes must be equal.
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

Parts Split(std::string_view path) {
    Parts p;
    std::size_t rest = 0;
    if (!path.empty() && path.front() == '<') {
        const auto close = path.find('>');
        if (close == std::string_view::npos) return p;
        // For "<Mouse>/leftButton" close is 6, so the device is "Mouse", rest is 7 and the control
        // starts at 8.
        p.device = path.substr(1, close - 1);
        rest = close + 1;
    } else if (!path.empty() && path.front() == '/') {
        // Searches from 1 to pass the leading slash: "/Mouse/leftButton" gives slash 6 and device
        // "Mouse".
        const auto slash = path.find('/', 1);
        p.device = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
        rest = slash == std::string_view::npos ? path.size() : slash;
    } else {
        return p;
    }
    if (rest >= path.size() || path[rest] != '/') return p;
    // Keeps further slashes, so "primaryTouch/delta" stays one control name.
    p.control = path.substr(rest + 1);
    p.valid = !p.device.empty() && !p.control.empty();
    return p;
}

std::string_view StripBraces(std::string_view id) {
    if (id.size() >= 2 && id.front() == '{' && id.back() == '}') return id.substr(1, id.size() - 2);
    return id;
}

}  // namespace inputpath
}  // namespace platform
