/*
 * Turns resource paths into JSON file names and forwards cache clearing.
 */
#include "platform/assets/Resources.h"

namespace platform {

std::string Resources::FilePath(const std::string& path) { return "Resources/" + path + ".json"; }

void Resources::ClearCache() { DataAssets::ClearCache(); }

}  // namespace platform
