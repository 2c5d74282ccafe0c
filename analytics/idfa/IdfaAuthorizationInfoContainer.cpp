/*
 * Keeps one shared container, taken from the asset or else built from the defaults, and merges
 * further network identifiers into its list without duplicates.
 */
#include "analytics/idfa/IdfaAuthorizationInfoContainer.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Log.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Analytics::IdfaAuthorization::IdfaAuthorizationInfoContainer,
                        "IdfaAuthorizationInfoContainer");

namespace Ombrevale::Analytics::IdfaAuthorization {

void IdfaAuthorizationInfoContainer::Reflect(platform::Fields<IdfaAuthorizationInfoContainer>& f) {
    f.Field("_userTrackingUsageDescription", &IdfaAuthorizationInfoContainer::_userTrackingUsageDescription);
    f.Field("_skadNetworkIds", &IdfaAuthorizationInfoContainer::_skadNetworkIds);
}

std::shared_ptr<IdfaAuthorizationInfoContainer> IdfaAuthorizationInfoContainer::Instance() {
    // The pointer alone is not enough: the cached object may still be held here after it has
    // stopped being alive, and it is then loaded afresh.
    if (_instance && _instance->IsAlive()) return _instance;
    _instance = platform::Resources::Load<IdfaAuthorizationInfoContainer>(resourcePath);
    if (!_instance) {
        platform::Log::Info(
            "OMBREVALE ANALYTICS: There's no Idfa authorization info container. Creating a new one.");
        // Cached just like a loaded one, so later calls share this object and any change made to
        // it instead of searching and logging again.
        _instance = std::make_shared<IdfaAuthorizationInfoContainer>();
    }
    return _instance;
}

void IdfaAuthorizationInfoContainer::ResetInstance() { _instance.reset(); }

void IdfaAuthorizationInfoContainer::AddNewItemsToSkadNetworkIds(const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        if (id.empty()) continue;
        // The search also covers entries added by this same call, so a repeat within `ids` is
        // dropped too: {"a", "a", ""} adds "a" at most once.
        if (std::find(_skadNetworkIds.begin(), _skadNetworkIds.end(), id) != _skadNetworkIds.end()) continue;
        _skadNetworkIds.push_back(id);
    }
}

}  // namespace Ombrevale::Analytics::IdfaAuthorization
