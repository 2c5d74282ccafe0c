#include "game/PlayerPlacement.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(PlayerPlacement)
