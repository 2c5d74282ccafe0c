#pragma once
// A placeholder icon for build tools: `_tempIcon` is the asset path of an image. Nothing in
// the running game reads it.
#include <string>

#include "platform/assets/DataAsset.h"

namespace platform {
template <class T>
class Fields;
}  // namespace platform

namespace Ombrevale::Lite::Utils {

class TempIconContainer : public platform::DataAsset {
public:
    static void Reflect(platform::Fields<TempIconContainer>& f);

    const std::string& TempIcon() const { return _tempIcon; }

private:
    std::string _tempIcon;
};

}  // namespace Ombrevale::Lite::Utils
