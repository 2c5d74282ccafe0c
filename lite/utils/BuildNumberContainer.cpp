/*
 * Caches the build number asset: the kept container is returned while it is alive, otherwise the
 * asset is loaded again, with a fresh container as the fallback.
 */
#include "lite/utils/BuildNumberContainer.h"

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Lite::Utils::BuildNumberContainer, "BuildNumberContainer");

namespace Ombrevale::Lite::Utils {

void BuildNumberContainer::Reflect(platform::Fields<BuildNumberContainer>& f) {
    f.Field("_buildNumber", &BuildNumberContainer::_buildNumber);
}

std::shared_ptr<BuildNumberContainer> BuildNumberContainer::Instance() {
    // The pointer can still hold a container that is no longer alive, so both conditions are
    // tested.
    if (!_instance || !_instance->IsAlive()) _instance = GetOrCreateInstance();
    return _instance;
}

std::shared_ptr<BuildNumberContainer> BuildNumberContainer::GetOrCreateInstance() {
    // A failed load falls through to a default container, so the result is never null.
    if (auto loaded = platform::Resources::Load<BuildNumberContainer>(resourcePath)) return loaded;
    platform::Log::Info("OMBREVALE LITE: There's no build number container. Creating a new one.");
    return std::make_shared<BuildNumberContainer>();
}

}  // namespace Ombrevale::Lite::Utils
