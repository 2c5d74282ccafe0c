/*
 * Registers the asset type and maps its one field, the icon path, so that asset data can fill it.
 */
#include "lite/build/TempIconContainer.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Lite::Utils::TempIconContainer, "TempIconContainer");

namespace Ombrevale::Lite::Utils {

void TempIconContainer::Reflect(platform::Fields<TempIconContainer>& f) {
    f.Field("_tempIcon", &TempIconContainer::_tempIcon);
}

}  // namespace Ombrevale::Lite::Utils
