#include "game/EnemyScript.h"

#include "platform/assets/TypeRegistry.h"

GROWER_REGISTER_TYPE(EnemyScript)
