#include "game/EnemyData.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(EnemyData)
