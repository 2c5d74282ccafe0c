#pragma once
// The build number of this build, authored as the data asset "Ombrevale/BuildNumber"
// (assets/Resources/Ombrevale/BuildNumber.json: { "_buildNumber": 12 }). The debug
// options show it.
//
// Instance() loads the asset on first use and keeps it for the rest of the run. Without
// the asset it logs "OMBREVALE LITE: There's no build number container. Creating a new
// one." and keeps an unsaved container whose build number is 0.
#include <memory>

#include "platform/assets/DataAsset.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Lite::Utils {

class BuildNumberContainer : public platform::DataAsset {
public:
    static constexpr const char* resourcePath = "Ombrevale/BuildNumber";

    static void Reflect(platform::Fields<BuildNumberContainer>& f);

    static std::shared_ptr<BuildNumberContainer> Instance();
    // Forgets the kept container, so that the next Instance() loads again (tests, tools).
    static void ResetInstance() { _instance.reset(); }

    int BuildNumber() const { return _buildNumber; }

private:
    static std::shared_ptr<BuildNumberContainer> GetOrCreateInstance();

    int _buildNumber = 0;
    static inline std::shared_ptr<BuildNumberContainer> _instance;
};

}  // namespace Ombrevale::Lite::Utils
