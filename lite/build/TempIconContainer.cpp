#include "lite/build/TempIconContainer.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE_AS(Ombrevale::Lite::Utils::TempIconContainer, "TempIconContainer");
