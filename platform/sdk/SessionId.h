#pragma once
// A new random session identifier in the UUID version 4 text form.
#include <random>
#include <string>

namespace platform::sdk {

std::string NewSessionId();
// The same from a generator the caller keeps (cheap enough for one id per event).
std::string NewSessionId(std::mt19937_64& generator);

}  // namespace platform::sdk
