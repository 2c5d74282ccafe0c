// The preference load: the input is prefs.json; every kind of value is read, then saved.
#include <cstdint>

#include "fuzz/FuzzTypes.h"
#include "platform/core/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFolder::Write("prefs.json", data, size);
    platform::Prefs::Reload();
    (void)platform::Prefs::GetInt("LVL", 0);
    (void)platform::Prefs::GetFloat("volume", 1.0f);
    (void)platform::Prefs::GetString("name", "");
    (void)platform::Prefs::HasKey("LVL");
    platform::Prefs::Save();
    return 0;
}
