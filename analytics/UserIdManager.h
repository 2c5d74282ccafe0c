#pragma once
// The per-device user id that goes with the analytics initialisation: SHA-256 of the
// device's unique identifier as 64 lower-case hex digits, kept under "userId" in a save
// store of its own, the file "Analytics" in the persistent data folder (no hash file, no
// save cooldown).
//
// Each UserIdManager makes and loads its own store. GetUserId reads the stored id, or
// derives it when there is none (an absent, null or empty value counts as none), and
// writes it back at once on every call.
#include <string>

#include "lite/utils/SaveSystemJson.h"

namespace Ombrevale::Analytics {

class UserIdManager {
public:
    static constexpr const char* _userIdKey = "userId";
    static constexpr const char* saveFileName = "Analytics";

    UserIdManager();
    std::string GetUserId();

private:
    Ombrevale::Lite::Utils::SaveSystemJson _saveSystem;
};

}  // namespace Ombrevale::Analytics
