// Data assets and the project settings: the first byte picks the reader, the rest is the file.
#include <cstdint>

#include "fuzz/FuzzTypes.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/ProjectSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string path = FuzzFolder::Write("Fuzz.json", data + 1, size - 1);
    if ((data[0] & 1) != 0) {
        platform::ProjectSettings settings;
        platform::ProjectSettings::Read(path, settings);
    } else {
        platform::DataAssets::ClearCache();
        (void)platform::DataAssets::Load<FuzzData>("Fuzz.json");
    }
    return 0;
}
