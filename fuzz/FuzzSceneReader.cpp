// The scene reader: the input is a scene file read into a fresh engine's scene.
#include <cstdint>
#include <string>

#include "fuzz/FuzzTypes.h"
#include "platform/assets/DataAssets.h"
#include "platform/assets/SceneReader.h"
#include "platform/assets/Templates.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzFolder::Path();
    platform::Templates::ClearCache();
    platform::DataAssets::ClearCache();
    platform::Engine engine;
    platform::Scene& scene = engine.Scenes().CreateScene("Fuzz");
    platform::SceneReader::ReadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json",
                                    scene);
    return 0;
}
