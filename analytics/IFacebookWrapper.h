#pragma once
// The Facebook service as the analytics package reaches it; implemented beside the game.
namespace Ombrevale::Analytics {

class IFacebookWrapper {
public:
    virtual ~IFacebookWrapper() = default;
    // Starts the SDK (asynchronously) and reports an app activation once it is up.
    virtual void Initialize() = 0;
};

}  // namespace Ombrevale::Analytics
