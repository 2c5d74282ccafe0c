// Templates: the input is a template file (it may name itself as a child or a base),
// instantiated in a fresh engine's scene.
#include <cstdint>

#include "fuzz/FuzzTypes.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/Templates.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFolder::Write("Fuzz.json", data, size);
    platform::Templates::ClearCache();
    platform::DataAssets::ClearCache();
    platform::Engine engine;
    engine.Scenes().CreateScene("Fuzz");
    platform::Templates::Instantiate(platform::TemplateRef("Fuzz.json"));
    return 0;
}
