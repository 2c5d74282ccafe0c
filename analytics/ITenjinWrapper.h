#pragma once
// The Tenjin service as the analytics package reaches it; implemented beside the game.
namespace Ombrevale::Analytics {

class ITenjinWrapper {
public:
    virtual ~ITenjinWrapper() = default;
    virtual void Initialize(bool consentGiven) = 0;
};

}  // namespace Ombrevale::Analytics
