#pragma once
// What an iPhone build needs for the advertising-tracking permission: the usage text shown
// when permission is asked, and the ad-network identifiers. Authored as the data asset
// "Ombrevale/IdfaAuthorizationInfoContainer"; nothing reads it at run time on desktop.
//
// Instance() loads the asset on first use and caches it. Without the asset it logs
// "OMBREVALE ANALYTICS: There's no Idfa authorization info container. Creating a new one."
// (whatever the logging flag says) and returns a container with the defaults below, held
// in memory only.
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/DataAsset.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Analytics::IdfaAuthorization {

class IdfaAuthorizationInfoContainer : public platform::DataAsset {
public:
    static constexpr const char* resourcePath = "Ombrevale/IdfaAuthorizationInfoContainer";

    static void Reflect(platform::Fields<IdfaAuthorizationInfoContainer>& f);

    static std::shared_ptr<IdfaAuthorizationInfoContainer> Instance();
    // Forgets the cached instance, so that the next Instance() loads again (tests, tools).
    static void ResetInstance();

    const std::string& UserTrackingUsageDescription() const { return _userTrackingUsageDescription; }
    // The list itself: changes through it change the container.
    std::vector<std::string>& SkadNetworkIds() { return _skadNetworkIds; }

    // Appends, in order, every identifier that is not empty and not yet in the list (exact,
    // case-sensitive comparison); existing entries keep their places.
    void AddNewItemsToSkadNetworkIds(const std::vector<std::string>& ids);

private:
    std::string _userTrackingUsageDescription =
        "Your data may be used by our team and our partners for personalized advertising and analytics "
        "purposes.";
    std::vector<std::string> _skadNetworkIds{"v9wttpbfk9.skadnetwork", "n38lu8286q.skadnetwork"};

    static inline std::shared_ptr<IdfaAuthorizationInfoContainer> _instance;
};

}  // namespace Ombrevale::Analytics::IdfaAuthorization
