#pragma once
// A new random session identifier in the UUID version 4 text form.
#include <string>

namespace platform::sdk {

std::string NewSessionId();

}  // namespace platform::sdk
