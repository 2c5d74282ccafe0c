#pragma once
// Text helpers for control paths and names: case-insensitive comparison, and splitting
// "<Device>/control/path" (or "/Device/control/path") into the device and control parts.
#include <string_view>

namespace platform::inputpath {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

struct Parts {
    std::string_view device;
    std::string_view control;
    bool valid = false;
};
Parts Split(std::string_view path);

// An id written with or without braces, "{abc}" -> "abc".
std::string_view StripBraces(std::string_view id);

}  // namespace platform::inputpath
