#include "game/LevelList.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(LevelList)
