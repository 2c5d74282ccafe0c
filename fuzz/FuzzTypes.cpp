/*
 * Maps field names to the members of the fuzz types, registers the data asset and the component,
 * and sets up the folder the inputs live in. FuzzStats has no registration of its own: it is
 * reached through the fields of the other two. The first call of Path makes the folder and points
 * the engine at it; Write goes through Path, so it needs no earlier call.
 */
#include "fuzz/FuzzTypes.h"

#include <filesystem>
#include <fstream>

#include "platform/assets/Reflect.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "tests/support/TempDir.h"

void FuzzStats::Reflect(platform::Fields<FuzzStats>& f) {
    f.Field("hp", &FuzzStats::hp);
    f.Field("speed", &FuzzStats::speed);
}

void FuzzData::Reflect(platform::Fields<FuzzData>& f) {
    f.Field("count", &FuzzData::count);
    f.Field("tags", &FuzzData::tags);
    f.Field("stats", &FuzzData::stats);
    // Refers to its own type, so an input can name a chain of assets or a loop.
    f.Field("next", &FuzzData::next);
}

void FuzzComponent::Reflect(platform::Fields<FuzzComponent>& f) {
    f.Field("_speed", &FuzzComponent::_speed);
    f.Field("_big", &FuzzComponent::_big);
    f.Field("_small", &FuzzComponent::_small);
    f.Field("_flag", &FuzzComponent::_flag);
    f.Field("_label", &FuzzComponent::_label);
    f.Field("_mood", &FuzzComponent::_mood);
    f.Field("_v3", &FuzzComponent::_v3);
    f.Field("_rot", &FuzzComponent::_rot);
    f.Field("_color", &FuzzComponent::_color);
    f.Field("_mask", &FuzzComponent::_mask);
    f.Field("_waves", &FuzzComponent::_waves);
    f.Field("_target", &FuzzComponent::_target);
    f.Field("_other", &FuzzComponent::_other);
    f.Field("_template", &FuzzComponent::_template);
    f.Field("_data", &FuzzComponent::_data);
}

GROWER_REGISTER_TYPE(FuzzData);
GROWER_REGISTER_TYPE(FuzzComponent);

const std::string& FuzzFolder::Path() {
    // Memory-backed when possible: the stores fsync every write. Removed when the fuzzer exits.
    static const testsupport::TempDir folder("grower-fuzz", std::filesystem::is_directory("/dev/shm")
                                                                ? std::filesystem::path("/dev/shm")
                                                                : std::filesystem::temp_directory_path());
    // Runs once, on the first call, and after `folder` exists, whose path it hands to the engine.
    static const std::string path = [] {
        platform::Log::SetConsoleEnabled(false);
        platform::Application::SetPersistentDataPath(folder.String());
        platform::Application::SetAssetsPath(folder.String());
        return folder.String();
    }();
    return path;
}

std::string FuzzFolder::Write(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = Path() + "/" + name;
    // The stream is a temporary: the file is closed when this statement ends, before a reader
    // opens it. Truncation removes the tail of a longer earlier input.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    return path;
}
