#include "game/SpawnAreas.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(SpawnAreas)
