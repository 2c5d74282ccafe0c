#pragma once
// The AppsFlyer service as the analytics package reaches it; implemented beside the game.
#include <string>

namespace Ombrevale::Analytics {

class IAppsflyerWrapper {
public:
    virtual ~IAppsflyerWrapper() = default;
    virtual void Initialize(const std::string& customUserId) = 0;
};

}  // namespace Ombrevale::Analytics
